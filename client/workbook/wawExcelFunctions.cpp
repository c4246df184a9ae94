// Built-in functions of the .xls format by their numbers, 0 to 356 less the numbers
// that formulas cannot call (macro flow control, user-defined and reserved entries).

#include "wawExcelFormula.h"

#include <QHash>

namespace {

// The case of a name only helps reading; lookup upper-cases both sides.
struct FunctionInfo {
    // The text that a formula uses before "(".
    const char *name;
    // The 16-bit number that writeEntry writes after a call's argument count.
    int number;
};

// Kept in ascending number order, with gaps at 55, 171 to 174, 202, 203, 217, 218, 223 to 226,
// 249, 250, 255 and 333. Entries such as "True" and "False" can only be reached with brackets, as
// in "TRUE()", because the compiler asks for a function number only when "(" follows the name. A
// bare name is read as a cell reference instead.
const FunctionInfo kFunctions[] = {
    {"Count", 0}, {"If", 1}, {"IsNa", 2}, {"IsError", 3}, {"Sum", 4}, {"Average", 5}, {"Min", 6},
    {"Max", 7}, {"Row", 8}, {"Column", 9}, {"Na", 10}, {"Npv", 11}, {"StDev", 12}, {"Dollar", 13},
    {"Fixed", 14}, {"Sin", 15}, {"Cos", 16}, {"Tan", 17}, {"Atan", 18}, {"Pi", 19}, {"Sqrt", 20},
    {"Exp", 21}, {"Ln", 22}, {"Log10", 23}, {"Abs", 24}, {"Int", 25}, {"Sign", 26}, {"Round", 27},
    {"Lookup", 28}, {"Index", 29}, {"Rept", 30}, {"Mid", 31}, {"Len", 32}, {"Value", 33}, {"True", 34},
    {"False", 35}, {"And", 36}, {"Or", 37}, {"Not", 38}, {"Mod", 39}, {"DCount", 40}, {"DSum", 41},
    {"DAverage", 42}, {"DMin", 43}, {"DMax", 44}, {"DStDev", 45}, {"Var", 46}, {"DVar", 47}, {"Text", 48},
    {"Linest", 49}, {"Trend", 50}, {"Logest", 51}, {"Growth", 52}, {"Goto", 53}, {"Halt", 54}, {"Pv", 56},
    {"Fv", 57}, {"NPer", 58}, {"Pmt", 59}, {"Rate", 60}, {"Mirr", 61}, {"Irr", 62}, {"Rand", 63},
    {"Match", 64}, {"Date", 65}, {"Time", 66}, {"Day", 67}, {"Month", 68}, {"Year", 69}, {"Weekday", 70},
    {"Hour", 71}, {"Minute", 72}, {"Second", 73}, {"Now", 74}, {"Areas", 75}, {"Rows", 76},
    {"Columns", 77}, {"Offset", 78}, {"AbsRef", 79}, {"RelRef", 80}, {"Argument", 81}, {"Search", 82},
    {"Transpose", 83}, {"Error", 84}, {"Step", 85}, {"Type", 86}, {"Echo", 87}, {"SetName", 88},
    {"Caller", 89}, {"Deref", 90}, {"Windows", 91}, {"Series", 92}, {"Documents", 93}, {"ActiveCell", 94},
    {"Selection", 95}, {"Result", 96}, {"Atan2", 97}, {"Asin", 98}, {"Acos", 99}, {"Choose", 100},
    {"HLookup", 101}, {"VLookup", 102}, {"Links", 103}, {"Input", 104}, {"IsRef", 105},
    {"GetFormula", 106}, {"GetName", 107}, {"SetValue", 108}, {"Log", 109}, {"Exec", 110}, {"Char", 111},
    {"Lower", 112}, {"Upper", 113}, {"Proper", 114}, {"Left", 115}, {"Right", 116}, {"Exact", 117},
    {"Trim", 118}, {"Replace", 119}, {"Substitute", 120}, {"Code", 121}, {"Names", 122},
    {"Directory", 123}, {"Find", 124}, {"Cell", 125}, {"IsErr", 126}, {"IsText", 127}, {"IsNumber", 128},
    {"IsBlank", 129}, {"T", 130}, {"N", 131}, {"FOpen", 132}, {"FClose", 133}, {"FSize", 134},
    {"FReadLn", 135}, {"FRead", 136}, {"FWriteLn", 137}, {"FWrite", 138}, {"FPos", 139},
    {"DateValue", 140}, {"TimeValue", 141}, {"Sln", 142}, {"Syd", 143}, {"Ddb", 144}, {"GetDef", 145},
    {"RefText", 146}, {"TextRef", 147}, {"Indirect", 148}, {"Register", 149}, {"Call", 150},
    {"AddBar", 151}, {"AddMenu", 152}, {"AddCommand", 153}, {"EnableCommand", 154}, {"CheckCommand", 155},
    {"RenameCommand", 156}, {"ShowBar", 157}, {"DeleteMenu", 158}, {"DeleteCommand", 159},
    {"GetChartItem", 160}, {"DialogBox", 161}, {"Clean", 162}, {"MDeterm", 163}, {"MInverse", 164},
    {"MMult", 165}, {"Files", 166}, {"IPmt", 167}, {"PPmt", 168}, {"CountA", 169}, {"CancelKey", 170},
    {"Initiate", 175}, {"Request", 176}, {"Poke", 177}, {"Execute", 178}, {"Terminate", 179},
    {"Restart", 180}, {"Help", 181}, {"GetBar", 182}, {"Product", 183}, {"Fact", 184}, {"GetCell", 185},
    {"GetWorkspace", 186}, {"GetWindow", 187}, {"GetDocument", 188}, {"DProduct", 189}, {"IsNonText", 190},
    {"GetNote", 191}, {"Note", 192}, {"StDevP", 193}, {"VarP", 194}, {"DStDevP", 195}, {"DVarP", 196},
    {"Trunc", 197}, {"IsLogical", 198}, {"DCountA", 199}, {"DeleteBar", 200}, {"Unregister", 201},
    {"UsDollar", 204}, {"FindB", 205}, {"SearchB", 206}, {"ReplaceB", 207}, {"LeftB", 208},
    {"RightB", 209}, {"MidB", 210}, {"LenB", 211}, {"RoundUp", 212}, {"RoundDown", 213}, {"Asc", 214},
    {"Dbcs", 215}, {"Rank", 216}, {"Address", 219}, {"Days360", 220}, {"Today", 221}, {"Vdb", 222},
    {"Median", 227}, {"SumProduct", 228}, {"Sinh", 229}, {"Cosh", 230}, {"Tanh", 231}, {"Asinh", 232},
    {"Acosh", 233}, {"Atanh", 234}, {"DGet", 235}, {"CreateObject", 236}, {"Volatile", 237},
    {"LastError", 238}, {"CustomUndo", 239}, {"CustomRepeat", 240}, {"FormulaConvert", 241},
    {"GetLinkInfo", 242}, {"TextBox", 243}, {"Info", 244}, {"Group", 245}, {"GetObject", 246}, {"Db", 247},
    {"Pause", 248}, {"Resume", 251}, {"Frequency", 252}, {"AddToolbar", 253}, {"DeleteToolbar", 254},
    {"ResetToolbar", 256}, {"Evaluate", 257}, {"GetToolbar", 258}, {"GetTool", 259},
    {"SpellingCheck", 260}, {"ErrorType", 261}, {"AppTitle", 262}, {"WindowTitle", 263},
    {"SaveToolbar", 264}, {"EnableTool", 265}, {"PressTool", 266}, {"RegisterId", 267},
    {"GetWorkbook", 268}, {"AveDev", 269}, {"BetaDist", 270}, {"GammaLn", 271}, {"BetaInv", 272},
    {"BinomDist", 273}, {"ChiDist", 274}, {"ChiInv", 275}, {"Combin", 276}, {"Confidence", 277},
    {"CritBinom", 278}, {"Even", 279}, {"ExponDist", 280}, {"FDist", 281}, {"FInv", 282}, {"Fisher", 283},
    {"FisherInv", 284}, {"Floor", 285}, {"GammaDist", 286}, {"GammaInv", 287}, {"Ceiling", 288},
    {"HypGeomDist", 289}, {"LogNormDist", 290}, {"LogInv", 291}, {"NegBinomDist", 292}, {"NormDist", 293},
    {"NormSDist", 294}, {"NormInv", 295}, {"NormSInv", 296}, {"Standardize", 297}, {"Odd", 298},
    {"Permut", 299}, {"Poisson", 300}, {"TDist", 301}, {"Weibull", 302}, {"SumXMY2", 303},
    {"SumX2MY2", 304}, {"SumX2PY2", 305}, {"ChiTest", 306}, {"Correl", 307}, {"Covar", 308},
    {"Forecast", 309}, {"FTest", 310}, {"Intercept", 311}, {"Pearson", 312}, {"Rsq", 313}, {"StEyx", 314},
    {"Slope", 315}, {"TTest", 316}, {"Prob", 317}, {"DevSq", 318}, {"GeoMean", 319}, {"HarMean", 320},
    {"SumSq", 321}, {"Kurt", 322}, {"Skew", 323}, {"ZTest", 324}, {"Large", 325}, {"Small", 326},
    {"Quartile", 327}, {"Percentile", 328}, {"PercentRank", 329}, {"Mode", 330}, {"TrimMean", 331},
    {"TInv", 332}, {"MovieCommand", 334}, {"GetMovie", 335}, {"Concatenate", 336}, {"Power", 337},
    {"PivotAddData", 338}, {"GetPivotTable", 339}, {"GetPivotField", 340}, {"GetPivotItem", 341},
    {"Radians", 342}, {"Degrees", 343}, {"Subtotal", 344}, {"SumIf", 345}, {"CountIf", 346},
    {"CountBlank", 347}, {"ScenarioGet", 348}, {"OptionsListsGet", 349}, {"IsPmt", 350}, {"DateDif", 351},
    {"DateString", 352}, {"NumberString", 353}, {"Roman", 354}, {"OpenDialog", 355}, {"SaveDialog", 356},
};

} // namespace

// Works in any case: "sum", "SUM" and "Sum" all give 4. An unknown name gives -1, which
// readIdentifier reports as an unknown function.
int wawExcelFunctionNumber(const QString &name)
{
    // Built once, on the first call; function-local static initialisation in C++ runs exactly
    // once, even when called from several threads.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> map;
        for (const FunctionInfo &f : kFunctions)
            map.insert(QString::fromLatin1(f.name).toUpper(), f.number);
        return map;
    }();
    // The argument is upper-cased the same way, so it matches the stored keys.
    return byName.value(name.toUpper(), -1);
}
