/* What the stand-in libraries share: answers from a scenario file beside the library and a
 * journal of the calls, so that a test scripts the library and reads what it was asked.
 *   <folder>/<stem>.scenario  lines "KEY<TAB>ANSWER": the n-th call with KEY gets the n-th
 *                             answer of KEY (the last one once they run out, "" for none)
 *   <folder>/<stem>.journal   one line "KEY<TAB>REQUEST" appended per call
 * The library is loaded and unloaded between calls, so the count comes from the journal. */
#ifndef SCRIPTEDLIBRARY_H
#define SCRIPTEDLIBRARY_H

/* anchor: any function of the calling library (locates its folder). The answer stays valid
 * until the next call. */
const char *ScriptedAnswer(void *anchor, const char *stem, const char *key, const char *request);

#endif
