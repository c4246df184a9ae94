// The statement window's saved reports: the computed figures saved with their head, the
// audit, and a saved report opened again.

#include "uBalanceSheetReport.h"

#include "IVornServerAllDisp.h"
#include "ProcedureWrappers.h"
#include "QueryDataSet.h"
#include "ResultCodes.h"
#include "Rights.h"
#include "StatementWindowParts.h"
#include "StringExGrid.h"
#include "uCustomEditReportName.h"
#include "uCustomReportList.h"
#include "uDataModule1.h"
#include "uMessageForm.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabBar>

using namespace StatementWindow;

QString TfrmZcfz::ReportFootnote() const
{
    if (!Footnote.isEmpty())
        return Footnote;
    return QStringLiteral("制表单位:") + TovEdit1->text() + QStringLiteral("，制表日期：") +
           DatePicker->date().toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<qint64> TfrmZcfz::SaveReport(const QString &name, const QString &memo, bool audit)
{
    QStringList titles, rows;
    for (const auto &column : Kind.Columns)
        titles << std::get<0>(column);
    for (const QStringList &row : ShownRows(*MainGrid))
        rows << row.join(QLatin1Char('\t'));
    for (;;) {
        // A fixed statement's computation goes to its working head, a custom type's to a new
        // saved report; an audit to the open saved report, or a new one.
        const qint64 target = OpenReportId > 0 ? OpenReportId : (!audit && !Kind.Custom() ? -1 : 0);
        qint64 saved = -1;
        try {
            saved = DataModule1->GetAppServer().SaveStatementReport({.Kind = Kind.Kind,
                                                                     .Report = target,
                                                                     .Name = name,
                                                                     .Memo = memo,
                                                                     .Month = ReportMonth,
                                                                     .Titles = titles.join(QLatin1Char('\t')),
                                                                     .Rows = rows.join(QLatin1Char('\n')),
                                                                     .Audit = audit});
        } catch (const std::exception &) {
            saved = -1;   // the server's refusal: the operator chooses below
        }
        if (saved > 0) {
            // An audited report stays open; a computed one is saved and the window shows no
            // saved report, so the next 计算 saves a report of its own.
            OpenReportId = audit ? saved : 0;
            return saved;
        }
        // The open report went meanwhile: the retry saves a new one.
        if (saved == resultcode::kStatementReportGone && target > 0)
            OpenReportId = 0;
        const QString answer = ShowMessageForm(QStringLiteral("错误"), QStringLiteral("保存数据出错，请选择处理方式"),
                                               QStringLiteral("myabortretryignore"), QString(), QStringLiteral("error"));
        if (answer == QLatin1String("myignore"))
            return 0;   // the figures stay shown, unsaved
        if (answer != QLatin1String("myok"))
            return std::nullopt;
    }
}

void TfrmZcfz::SetAudited(const QString &auditor)
{
    AuditEID = auditor;
    tbSelect->setChecked(!AuditEID.isEmpty());
    // Another operator's audit is his to withdraw.
    tbSelect->setEnabled(AuditEID.isEmpty() || AuditEID == DataModule1->GetOperatorID());
}

void TfrmZcfz::tbSelectClick()
{
    const QString self = DataModule1->GetOperatorID();
    if (!HasRight(kAuditRight, true) || (!AuditEID.isEmpty() && AuditEID != self)) {
        SetAudited(AuditEID);
        return;
    }
    if (!AuditEID.isEmpty()) {
        if (OpenReportId > 0 && DataModule1->GetAppServer().AuditStatementReport(OpenReportId, 0) == 0)
            SetAudited(QString());
        else
            SetAudited(AuditEID);
        return;
    }
    // The shown figures saved and audited in one step: the open saved report, or a new copy
    // named by the operator.
    QString name = TabControl1->tabText(0), memo = ReportFootnote();
    if (!EditReportName(name, memo, this)) {
        SetAudited(QString());
        return;
    }
    const std::optional<qint64> report = SaveReport(name, memo, true);
    SetAudited(report && *report > 0 ? self : QString());
}

bool TfrmZcfz::LoadSavedReport(qint64 id)
{
    const auto head = QueryProviderSet();
    if (!OpenSqlIntoDataSet(QStringLiteral("Select * from AAAAAGN where SelfID=%1").arg(id), head.get()) || head->RecordCount() != 1) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    const QString name = head->FieldByName(QStringLiteral("LongName")).AsString();
    const QString auditor = head->FieldByName(QStringLiteral("AuditEID")).AsString().trimmed();
    int result = 0;
    DataModule1->GetAppServer().PrepareStatementRows(id, result);
    if (result < 0 && result != resultcode::kStatementNoRows) {
        Say(QStringLiteral("错误"), QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("error"));
        return false;
    }
    LastErrors.clear();
    // The saved rows have no blank lines; the grid keeps its 200 rows below them.
    QList<QStringList> rows = result > 0 ? ProviderRows(int(Kind.Columns.size())) : QList<QStringList>();
    while (rows.size() < kDefinitionRows + 1)
        rows << QStringList(QList<QString>(Kind.Columns.size()));
    ShowValues(rows);
    SetReportTitle(name);
    Footnote = head->FieldByName(QStringLiteral("Memo")).AsString();
    OpenReportId = id;
    SetAudited(auditor);
    TabControl1->setCurrentIndex(0);
    return true;
}

void TfrmZcfz::tbOpenClick()
{
    if (!HasRight(kOpenReportRight, true))
        return;
    // A saved report opens with every command, also after an import that took them away.
    if (const qint64 id = SelectCustomReport(Kind.Kind, this); id > 0 && LoadSavedReport(id))
        EnableCommands(true);
}
