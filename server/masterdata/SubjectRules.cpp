// The chart of accounts: adding and changing a subject, and whether a subject is in use.
// The rules are written down in README.md.

#include "MasterDataCardTree.h"
#include "AuditTrail.h"
#include "MasterDataCards.h"
#include "SubjectRules.h"
#include "SubjectRoles.h"

#include "Database.h"
#include "Procedures.h"
#include "RightNumbers.h"
#include "Session.h"
#include "ResultCodes.h"
#include "SetParameters.h"

#include <QRegularExpression>

namespace server {

using namespace resultcode;

namespace {

// The subjects' card table. The two procedures compare its table name with the caller's table
// parameter, and the tree helpers take it to find rows, children and free ids.
const CardTable kSubjects = cardTable('A');
// checkCode refuses any level outside 1 to 9. Callers derive the level from the id length, five
// characters a level: a 5-character class id is the parent of level 1, and a 10-character parent
// gives level 2.
constexpr int kMaxLevel = 9;
// Only flags marked counted add to this limit. checkInput refuses a fourth counted kind.
constexpr int kMaxAuxiliaryKinds = 3;

// The flags of auxiliary accounting, parameter by column; the first six count towards
// the limit of three kinds.
struct Flag {
    const char *param;
    const char *column;
    // Only checkInput reads this: the flag adds one to the count of auxiliary kinds checked
    // against kMaxAuxiliaryKinds.
    bool counted;
};
// SubjectInput reads each flag by its parameter and keys it by its column. columns() writes it
// back under the column, so a parameter and a column may differ, as @prm_CheckCash does with
// CheckMoneySpare.
constexpr Flag kFlags[] = {
    {"@prm_CheckDep", "CHECKDEP", true},         {"@prm_CheckEtype", "CHECKETYPE", true},
    {"@prm_CheckClient", "CHECKCLIENT", true},   {"@prm_CheckBtype", "CHECKBTYPE", true},
    {"@prm_CheckQty", "CHECKQTY", true},         {"@prm_CheckMtype", "CheckMtype", true},
    {"@prm_CheckWaiBi", "CheckWaiBi", false},    {"@prm_CheckCash", "CheckMoneySpare", false},
    {"@prm_CheckJtype", "CheckJtype", false},
};
// The flags that stay as they are once a subject is in use and the books are open.
const QStringList kLockedWhenUsed = {"CHECKDEP", "CHECKETYPE", "CHECKCLIENT", "CHECKBTYPE", "CHECKQTY", "CheckMtype", "CheckWaiBi"};

// A refusal: the code and its text for @prm_ErrorMsg.
struct Verdict {
    // A default Verdict, {}, carries kDone and no message, which every check returns when it
    // accepts.
    int code = kDone;
    QString message;
    // A verdict counts as refused when its code is negative. The result procedures return the code
    // as given.
    bool refused() const { return code < 0; }
};
// The code defaults to kRefused. addSubject passes kCardNoParent, kHasBalance or kParentUsed where
// the card needs to tell those cases apart.
Verdict refuse(const QString &message, int code = kRefused)
{
    return {code, message};
}

// The values the card sends, texts freed of the blanks it pads them with.
struct SubjectInput {
    QString fullName, shortName, code, memo, pinyin, direction, unit, projectClass;
    qint64 currency = 0;
    bool forRetail = false;
    // Keyed by column name, such as "CHECKQTY", not by parameter. checkInput and changeSubject
    // look flags up that way.
    QHash<QString, bool> flags;   // by column

    // Every text is trimmed. The dependent values are kept only when their flag is set: with
    // CHECKQTY off the unit is blank whatever was sent, so columns() clears the stored unit.
    explicit SubjectInput(const ProcedureCall &call)
    {
        fullName = call.text(QStringLiteral("@prm_FullName")).trimmed();
        shortName = call.text(QStringLiteral("@prm_Name")).trimmed();
        code = call.text(QStringLiteral("@prm_UserCode")).trimmed();
        memo = call.text(QStringLiteral("@prm_Memo")).trimmed();
        pinyin = call.text(QStringLiteral("@prm_namepy")).trimmed();
        // Only "d" in either case means debit. "D " becomes "d", while "", "x" or "L" become "l".
        direction = call.text(QStringLiteral("@prm_Direction")).trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0
                        ? QStringLiteral("d")
                        : QStringLiteral("l");
        for (const Flag &flag : kFlags)
            flags.insert(QString::fromLatin1(flag.column), call.integer(QString::fromLatin1(flag.param)) != 0);
        unit = flags.value(QStringLiteral("CHECKQTY")) ? call.text(QStringLiteral("@prm_QtyUnit")).trimmed() : QString();
        projectClass = flags.value(QStringLiteral("CheckMtype")) ? call.text(QStringLiteral("@prm_CheckMtypeID")).trimmed() : QString();
        currency = flags.value(QStringLiteral("CheckWaiBi")) ? call.integer(QStringLiteral("@prm_CheckWaiBiID")) : 0;
        forRetail = call.integer(QStringLiteral("@prm_ForRetail")) != 0;
        // A blank short name takes the full name, so the stored ShortName is never blank once the
        // full name passes checkInput.
        if (shortName.isEmpty())
            shortName = fullName;
    }

    // Ten fixed columns, then the nine flags as 0 or 1. addSubject builds its INSERT from this
    // list and changeSubject its UPDATE, so a column added here reaches both statements.
    Columns columns() const
    {
        Columns c = {{"LongName", fullName}, {"ShortName", shortName}, {"CodeName", code},   {"Memo", memo},
                     {"Bopomofo", pinyin},   {"DIRECTION", direction}, {"QTYUNIT", unit},   {"CheckMtypeID", projectClass},
                     {"CheckWaiBiID", currency}, {"ForRetail", forRetail ? 1 : 0}};
        for (const Flag &flag : kFlags)
            c.append({QString::fromLatin1(flag.column), flags.value(QString::fromLatin1(flag.column)) ? 1 : 0});
        return c;
    }
};

// What the input itself must satisfy, wherever the subject stands.
Verdict checkInput(const Database &db, const SubjectInput &in)
{
    // The pattern requires at least one ASCII digit and nothing else, so a blank code is refused
    // here too.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (in.fullName.isEmpty())
        return refuse(QStringLiteral("科目全名不能为空！"));
    if (!digits.match(in.code).hasMatch())
        return refuse(QStringLiteral("科目编号只能由数字0~9组成！"));
    // With department, client, quantity, foreign currency and cash set, the count is 3 and the
    // input passes. Department, employee, client and quantity make 4 and are refused.
    int kinds = 0;
    for (const Flag &flag : kFlags)
        kinds += flag.counted && in.flags.value(QString::fromLatin1(flag.column)) ? 1 : 0;
    if (kinds > kMaxAuxiliaryKinds)
        return refuse(QStringLiteral("辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个！"));
    if (in.flags.value(QStringLiteral("CHECKCLIENT")) && in.flags.value(QStringLiteral("CHECKBTYPE")))
        return refuse(QStringLiteral("科目不能同时核算客户往来和供应商往来！"));
    if (in.flags.value(QStringLiteral("CHECKQTY")) && in.unit.isEmpty())
        return refuse(QStringLiteral("核算数量的科目必须录入单位！"));
    // The project class must be a live row of AAAAAIJ whose ParentID is '00000'.
    if (in.flags.value(QStringLiteral("CheckMtype"))
        && db.query(QStringLiteral("SELECT 1 FROM AAAAAIJ WHERE SelfID = ? AND ParentID = '00000' AND Deleted = 0"),
                    {in.projectClass})
               .rows.isEmpty())
        return refuse(QStringLiteral("所选的项目大类不存在！"));
    if (in.flags.value(QStringLiteral("CheckWaiBi"))
        && db.query(QStringLiteral("SELECT 1 FROM AAAAAGV WHERE ForeignId = ? AND deleted <> '1'"), {in.currency}).rows.isEmpty())
        return refuse(QStringLiteral("所选的外币币种不存在！"));
    return {};
}

// The code of a subject at `level` under the parent: the parent's code followed by one
// segment of that level's length (the first level's code is the segment alone), unique
// among the subjects that are not deleted.
Verdict checkCode(const Database &db, const QString &code, int level, const QString &parentId, const QString &selfId)
{
    if (level < 1 || level > kMaxLevel)
        return refuse(QStringLiteral("科目最多只能有%1级！").arg(kMaxLevel));
    // At level 1 the parent code is empty, so any code starts with it and the code is the segment
    // alone. Otherwise it is the parent's trimmed CodeName. With no row, QList::value yields an
    // invalid value, which becomes an empty string.
    const QString parentCode =
        level == 1 ? QString()
                   : db.query(QStringLiteral("SELECT CodeName FROM AAAAAGE WHERE SelfID = ?"), {parentId}).rows.value(0).value(0).toString().trimmed();
    const int length = SetParameters(db).subjectSegmentLength(level);
    if (!code.startsWith(parentCode))
        return refuse(QStringLiteral("下级科目的编号必须以上级科目的编号%1开头！").arg(parentCode));
    // Example: parent "1001", a level-2 segment of 2 characters. "100101" passes, but "10010101"
    // is refused as not 6 characters long.
    if (code.size() != parentCode.size() + length) {
        QString message = QStringLiteral("第%1级科目编号的长度应为%2位！").arg(level).arg(parentCode.size() + length);
        // A code of a deeper level, typed beside the subject it belongs under: say where.
        for (const QVariantList &r :
             db.query(QStringLiteral("SELECT CodeName, LongName FROM AAAAAGE WHERE ParentID = ? AND Deleted = 0 ORDER BY CodeName"),
                      {parentId})
                 .rows) {
            // Live siblings are scanned in code order. The first one whose code is a proper prefix
            // of the typed code is named in the message. In the example above, a sibling "100101"
            // is the subject "10010101" belongs under.
            const QString sibling = r[0].toString().trimmed();
            if (!sibling.isEmpty() && sibling.size() < code.size() && code.startsWith(sibling)) {
                message += QStringLiteral("\r编号%1是“%2”（%3）下级科目的编号：请进入“%2”再增加，或在它上面用分类。")
                               .arg(code, r[1].toString().trimmed(), sibling);
                break;
            }
        }
        return refuse(message);
    }
    // Codes are unique across the whole chart, not only among siblings. Both sides go through
    // db.collated for the comparison. `SelfID <> ?` excludes the subject itself when it is
    // changed. On add, selfId is an empty string.
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE %1 = %2 AND Deleted = 0 AND SelfID <> ?")
                      .arg(db.collated(QStringLiteral("CodeName")), db.collated(QStringLiteral("?"))),
                  {code, selfId})
             .rows.isEmpty())
        return refuse(QStringLiteral("科目编号%1已经存在！").arg(code));
    return {};
}

// Full names repeat in a chart (办公费 under several expenses), but not among brothers.
Verdict checkName(const Database &db, const QString &name, const QString &parentId, const QString &selfId)
{
    // The same collated comparison as for codes, limited to live rows sharing the parent and
    // excluding the subject itself.
    if (!db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE ParentID = ? AND %1 = %2 AND Deleted = 0 AND SelfID <> ?")
                      .arg(db.collated(QStringLiteral("LongName")), db.collated(QStringLiteral("?"))),
                  {parentId, name, selfId})
             .rows.isEmpty())
        return refuse(QStringLiteral("同一上级科目下已经有科目“%1”！").arg(name));
    return {};
}

// True when any opening, total or current balance column of the subject's own row is nonzero.
// Children's rows are not looked at.
bool hasOpeningData(const Database &db, const QString &selfId)
{
    return !db.query(QStringLiteral("SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND (DEBITTTL00 <> 0 OR LENDTTL00 <> 0 OR DEBIT00 <> 0 "
                                    "OR LEND00 <> 0 OR DEBITTTL <> 0 OR LENDTTL <> 0 OR Debit <> 0 OR Lend <> 0 OR DebitLend <> 0)"),
                     {selfId})
                .rows.isEmpty();
}

// The roles that post to the split subject itself (wages payable, the fixed-asset items, ...)
// follow it to its first child, which takes its place in the books.
void moveRolesToFirstChild(const Database &db, const QString &parentId, const QString &childId)
{
    // Each AAAAAGF row pointing at the parent moves to the child by its subjectID, except rows
    // whose ProjectNameEn subjectRoleIsRoot accepts. Those keep the parent.
    for (const QVariantList &r :
         db.query(QStringLiteral("SELECT subjectID, ProjectNameEn FROM AAAAAGF WHERE AccountID = ?"), {parentId}).rows)
        if (!subjectRoleIsRoot(r[1].toString()))
            db.execute(QStringLiteral("UPDATE AAAAAGF SET AccountID = ? WHERE subjectID = ?"), {childId, r[0]});
}

// The order matters. Cheap input checks run before the split checks and before any write. The
// roles move only after the child row exists.
Verdict addSubject(const Database &db, const QString &parentId, const SubjectInput &in)
{
    if (parentId == kTreeRoot)
        return refuse(QStringLiteral("科目类别是固定的，请在类别下增加科目！"));
    if (!liveRow(db, kSubjects, parentId))
        return refuse(QStringLiteral("上级科目不存在或已经删除！"), kCardNoParent);
    if (Verdict v = checkInput(db, in); v.refused())
        return v;
    // A parent id of 5 characters gives level 1, and one of 10 characters gives level 2.
    if (Verdict v = checkCode(db, in.code, parentId.size() / 5, parentId, QString()); v.refused())
        return v;
    if (Verdict v = checkName(db, in.fullName, parentId, QString()); v.refused())
        return v;
    // A class has a 5-character id. Adding under a class never splits anything.
    const bool parentIsClass = parentId.size() == 5;
    // The split case: the first live child added under a leaf subject, which turns that subject
    // into a parent.
    const bool split = !parentIsClass && liveChildren(db, kSubjects, parentId) == 0;
    if (split) {
        // The parent becomes a class: its figures would be stranded on a class.
        if (hasOpeningData(db, parentId))
            return refuse(QStringLiteral("会计科目有期初或当前的余额，不能添加或分类"), kHasBalance);
        if (usedElsewhere(db, 'A', parentId))
            return refuse(QStringLiteral("对应的基本信息已经过账，不能添加或分类"), kParentUsed);
    }
    // newChildId returns empty when no id is left under the parent, and then nothing is written.
    const QString selfId = newChildId(db, kSubjects, parentId);
    if (selfId.isEmpty())
        return refuse(QStringLiteral("上级科目下的科目已满！"));

    Columns columns = in.columns();
    columns << QPair<QString, QVariant>{"SelfID", selfId} << QPair<QString, QVariant>{"ParentID", parentId}
            << QPair<QString, QVariant>{"NodeIndex", nextNodeIndex(db, kSubjects, parentId)};
    QStringList names;
    QVariantList values;
    // Names and values are collected in the same order, so each placeholder gets its value.
    for (const auto &[name, value] : columns) {
        names << name;
        values << value;
    }
    db.execute(QStringLiteral("INSERT INTO AAAAAGE (%1) VALUES (%2)")
                   .arg(names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
               values);
    // Runs after the insert, so the parent's child count includes the new row.
    recountChildren(db, kSubjects, parentId);
    if (split)
        moveRolesToFirstChild(db, parentId, selfId);
    return {};
}

Verdict changeSubject(const Database &db, const QString &selfId, const SubjectInput &in)
{
    // Columns 0 to 3 are fixed, and the locked flags follow from index 4 in kLockedWhenUsed order.
    // The loop at the flag check relies on that order.
    const wire::DataPacket rows = db.query(
        QStringLiteral("SELECT ParentID, CodeName, DIRECTION, SYSROW, %1 FROM AAAAAGE WHERE SelfID = ? AND Deleted = 0")
            .arg(kLockedWhenUsed.join(QStringLiteral(", "))),
        {selfId});
    // An id of 5 characters or fewer is a class, and is answered as if it did not exist.
    if (rows.rows.isEmpty() || selfId.size() <= 5)
        return refuse(QStringLiteral("科目不存在或已经删除！"));
    const QVariantList &old = rows.rows[0];
    const QString parentId = old[0].toString();
    if (Verdict v = checkInput(db, in); v.refused())
        return v;
    const QString oldCode = old[1].toString().trimmed();
    // A subject with children keeps its code, since its children's codes begin with it. An
    // unchanged code skips checkCode, so a code made invalid by a later change of segment lengths
    // can still be saved.
    if (in.code != oldCode) {
        if (liveChildren(db, kSubjects, selfId) > 0)
            return refuse(QStringLiteral("科目已有下级科目，不能修改编号！"));
        // The subject's own id length gives its level: 15 characters give 15/5 - 1 = 2, which
        // matches addSubject for a 10-character parent.
        if (Verdict v = checkCode(db, in.code, selfId.size() / 5 - 1, parentId, selfId); v.refused())
            return v;
    }
    // Checked even when the name is unchanged, so a sibling that has since taken the name blocks
    // any save.
    if (Verdict v = checkName(db, in.fullName, parentId, selfId); v.refused())
        return v;

    const bool inUse = subjectInUse(db, selfId);
    // Normalised the same way as the input, so "D" stored and "d" sent count as no change.
    const QString oldDirection = old[2].toString().trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0 ? "d" : "l";
    if (in.direction != oldDirection) {
        // A nonzero SYSROW marks a system subject, whose direction is never changed here, used or
        // not.
        if (old[3].toInt() != 0)
            return refuse(QStringLiteral("系统科目不能修改借贷方向！"));
        if (inUse)
            return refuse(QStringLiteral("科目已经使用，不能修改借贷方向！"));
    }
    // Only the flags in kLockedWhenUsed are compared, as booleans. CheckMoneySpare and CheckJtype
    // may still change, and so may every flag before the books are opened.
    if (inUse && SetParameters(db).booksOpened()) {
        for (int i = 0; i < kLockedWhenUsed.size(); ++i)
            if ((old[4 + i].toInt() != 0) != in.flags.value(kLockedWhenUsed[i]))
                return refuse(QStringLiteral("科目已经使用，不能修改辅助核算！"));
    }

    // Every column from columns() is rewritten, changed or not. The tree columns SelfID, ParentID
    // and NodeIndex are never touched.
    QStringList sets;
    QVariantList values;
    for (const auto &[name, value] : in.columns()) {
        sets << name + QStringLiteral(" = ?");
        values << value;
    }
    // Appended last to fill the WHERE placeholder after the SET values.
    values << selfId;
    db.execute(QStringLiteral("UPDATE AAAAAGE SET %1 WHERE SelfID = ?").arg(sets.join(QStringLiteral(", "))), values);
    return {};
}

// Fills both output parameters and returns the code unchanged, so calls nest as logged(call,
// event, answer(...)).
int answer(ProcedureCall &call, const Verdict &verdict)
{
    call.set(QStringLiteral("@prm_AppCode"), qint64(verdict.code));
    call.set(QStringLiteral("@prm_ErrorMsg"), verdict.message);
    return verdict.code;
}

// A saved subject goes into the operation log with its code and full name.
int logged(ProcedureCall &call, const QString &event, int code)
{
    // Only accepted saves are logged. The code and full name are read again from the call,
    // untrimmed.
    if (code >= 0)
        recordChange(call.session(), cardListName('A'), event,
                     recordText(call.text(QStringLiteral("@prm_UserCode")), call.text(QStringLiteral("@prm_FullName"))));
    return code;
}

int addSubjectProcedure(ProcedureCall &call)
{
    // A request naming any other table is answered as refused, without a log entry, before the
    // input is read.
    if (call.text(QStringLiteral("@prm_dbname")).trimmed().compare(kSubjects.table, Qt::CaseInsensitive) != 0)
        return answer(call, refuse(QStringLiteral("只能在会计科目表中增加科目！")));
    return logged(call, QStringLiteral("增加"),
                  answer(call, addSubject(call.db(), call.text(QStringLiteral("@prm_Parid")).trimmed(), SubjectInput(call))));
}

int changeSubjectProcedure(ProcedureCall &call)
{
    return logged(call, QStringLiteral("修改"),
                  answer(call, changeSubject(call.db(), call.text(QStringLiteral("@prm_TypeId")).trimmed(), SubjectInput(call))));
}

// A wrong table name, or a subject that is missing or deleted, returns kRefused without setting
// @Prm_Used.
int subjectUsedProcedure(ProcedureCall &call)
{
    if (call.text(QStringLiteral("@Prm_TableName")).trimmed().compare(kSubjects.table, Qt::CaseInsensitive) != 0)
        return kRefused;
    const QString selfId = call.text(QStringLiteral("@prm_TypeId")).trimmed();
    if (!liveRow(call.db(), kSubjects, selfId))
        return kRefused;
    call.set(QStringLiteral("@Prm_Used"), qint64(subjectInUse(call.db(), selfId) ? 1 : 0));
    return kDone;
}

// The parameters from @prm_FullName on; the add form has @prm_Total00 after the note.
QList<ProcedureParam> subjectParams(bool withTotal)
{
    using wire::FieldType;
    QList<ProcedureParam> params;
    // Declares the types the procedures are registered with. SubjectInput reads by name, so this
    // order does not affect how values are read.
    for (const char *name : {"@prm_FullName", "@prm_Name", "@prm_UserCode", "@prm_Memo"})
        params << input(QString::fromLatin1(name), FieldType::Text);
    // Only the add procedure passes true, putting @prm_Total00 after @prm_Memo.
    if (withTotal)
        params << input(QStringLiteral("@prm_Total00"), FieldType::Integer);
    params << input(QStringLiteral("@prm_namepy"), FieldType::Text) << input(QStringLiteral("@prm_Direction"), FieldType::Text);
    for (const char *name : {"@prm_CheckCash", "@prm_CheckDep", "@prm_CheckEtype", "@prm_CheckClient", "@prm_CheckBtype", "@prm_CheckQty"})
        params << input(QString::fromLatin1(name), FieldType::Integer);
    params << input(QStringLiteral("@prm_QtyUnit"), FieldType::Text) << input(QStringLiteral("@prm_CheckMtype"), FieldType::Integer)
           << input(QStringLiteral("@prm_CheckMtypeID"), FieldType::Text) << input(QStringLiteral("@prm_CheckWaiBi"), FieldType::Integer)
           << input(QStringLiteral("@prm_CheckWaiBiID"), FieldType::Integer) << input(QStringLiteral("@prm_CheckJtype"), FieldType::Integer)
           << input(QStringLiteral("@prm_ForRetail"), FieldType::Integer) << output(QStringLiteral("@prm_AppCode"), FieldType::Integer)
           << output(QStringLiteral("@prm_ErrorMsg"), FieldType::Text);
    return params;
}

} // namespace

// In use: it has children, opening data in its balance columns, a role among the default
// subjects, or what the other subsystems' checks find (postings, once vouchers exist).
bool subjectInUse(const Database &db, const QString &selfId)
{
    // The checks short-circuit in this order. Any AAAAAGF row naming the subject counts as use,
    // including rows whose role subjectRoleIsRoot accepts.
    return liveChildren(db, kSubjects, selfId) > 0 || hasOpeningData(db, selfId)
           || !db.query(QStringLiteral("SELECT 1 FROM AAAAAGF WHERE AccountID = ?"), {selfId}).rows.isEmpty()
           || usedElsewhere(db, 'A', selfId);
}

// Both write procedures need the subjects right and open a write. The add procedure prefixes the
// parent id and table name, and the change procedure the subject id. The use query is read-only
// and is registered without a right.
void registerSubjectRules(ProcedureRegistry &registry)
{
    using wire::FieldType;
    registry.add({QStringLiteral("AAAABEX"),
                  QList<ProcedureParam>{input(QStringLiteral("@prm_Parid"), FieldType::Text), input(QStringLiteral("@prm_dbname"), FieldType::Text)}
                      + subjectParams(true),
                  addSubjectProcedure, /*beforeLogin=*/false, /*writes=*/true, rights::kSubjects});
    registry.add({QStringLiteral("AAAABHO"), QList<ProcedureParam>{input(QStringLiteral("@prm_TypeId"), FieldType::Text)} + subjectParams(false),
                  changeSubjectProcedure, /*beforeLogin=*/false, /*writes=*/true, rights::kSubjects});
    registry.add({QStringLiteral("AAAABDN"),
                  {input(QStringLiteral("@prm_TypeId"), FieldType::Text), input(QStringLiteral("@Prm_TableName"), FieldType::Text),
                   output(QStringLiteral("@Prm_Used"), FieldType::Integer)},
                  subjectUsedProcedure, /*beforeLogin=*/false, /*writes=*/false});
}

} // namespace server
