#pragma once
// What the modules ask of the account set to find their way: the default subjects by role,
// tests on a subject's role, names and codes of records by id, the voucher's originating
// trading document, small grid and data-set helpers, two browsing stacks and the operation log.

#include "DataFields.h"

#include <QString>
#include <QStringList>
#include <tuple>
#include <vector>

class TClientDataSet;
class TQueryDataSet;
class TStringExGrid;

// ---- default subjects ----------------------------------------------------------------
// The 25 ACCOUNT_*_ID names, in load order.
const QStringList &AccountSubjectNames();
// The subject id of each name ("" when none), held for the run.
extern QStringList AccountSubjectIDs;
// The id loaded for a name; empty when none.
QString AccountSubjectID(const QString &name);
// Fills AccountSubjectIDs; False when any lookup fails (the ids read so far stay).
bool LoadDefaultSubjectIDs();
// ReadDefaultSubject for the name: the AccountID of its first row.
QString GetDefaultSubjectID(const QString &name);
// Default subject groups for the subject selector, index 1..15 (0 stays empty).
extern QString DefaultSubjectGroups[16];
void FillDefaultSubjectGroups();
// ReadProjectSubject, on the caller's data set.
QString GetProjectAccountID(const QString &projectId, TQueryDataSet &dataSet);

// ---- subject tests -------------------------------------------------------------------
bool IsCashOrBankSubject(const QString &subjectId);
bool JxcSubjectAllowed(const QString &subjectId);
QChar SubjectBusinessKind(const QString &subjectId);
bool CanUseSubject(const QString &subjectId);
bool IsDebitSideClass(const QString &subjectCode);
bool SubjectHasAuxItems(const QString &subjectId);
// The full names of the code's levels from the second down, joined by "→".
QString GetSubjectPathText(const QString &subjectCode);
// Mode 'N': the three ids' full names. On failure the variables keep what they held.
void GetFullNames(QString &subjectId, QString &unitId, QString &employeeId, QChar mode);

// ---- names and codes -----------------------------------------------------------------
QString GetInfoUserCode(QChar kind, const QString &id);
QString GetInfoFullName(QChar kind, const QString &id);
// The field of the record with the id; value unchanged when there is none. Table and field
// come from the calling code, never from what the user typed.
void LookupBySelfID(const QString &table, const QString &id, const QString &field, QString &value);
// The trading document behind a voucher made by the inventory system; False when none
// (also in an account set without the inventory tables).
bool GetVoucherSourceBill(int voucherId, QString &typeName, QString &date, int &billId, int &billType,
                          QString &number);

// ---- helpers -------------------------------------------------------------------------
void CopyGrid(const TStringExGrid &source, TStringExGrid &target);
using TMemFieldDefs = std::vector<std::tuple<QString, TFieldType, int>>;
// An empty in-memory data set of the definitions (the caller frees it); nullptr for none.
TClientDataSet *CreateMemDataSet(const TMemFieldDefs &defs);
// Browsing stacks: "INIT", "PUSH", "POP" (any case); another word raises "参数错误。".
void GridPositionStack(TStringExGrid &grid, const QString &word);
void ParentIdStack(QString &id, const QString &word);

// ---- operation log -------------------------------------------------------------------
// One entry when the log is on (option 95); True when written or not asked for.
bool WriteWorkLog(const QString &module, const QString &event, const QString &content);
