#pragma once
// Ttxtreport: receipt lines turned into one 8-bit text with printer control codes and sent
// to the receipt printer; it also renders text templates (TxtReportTemplate.cpp) in which
// /tags/ stand for parameters or dataset fields and scan(...)/endscan blocks repeat per record.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <stdexcept>

class QIODevice;
class TPaySettingsFile;

// Printer control codes.
inline const QString kCashDrawerPulse = QString::fromLatin1("\x1bp0\x19", 4) + QChar(0);
inline const QString kCutterCommand = QString::fromLatin1("\x1dVB\x0e", 4);
inline const QString kCutterFeed1 = QString::fromLatin1("\x1dVB\x01", 4);

// A conversion error or a missing field while rendering a template.
class ETxtReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a template block scans: a named dataset with a cursor.
class TTxtDataSet {
public:
    virtual ~TTxtDataSet() = default;
    virtual QString Name() const = 0;
    virtual int FieldCount() const = 0;
    // The field's text in the current record; throws ETxtReportError for an unknown field.
    virtual QString FieldText(const QString &field) const = 0;
    virtual QString FieldText(int index) const = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
};

// A dataset held in memory: field names and rows of texts.
class TTxtTable : public TTxtDataSet {
public:
    TTxtTable(QString name, QStringList fields, QList<QStringList> rows);
    QString Name() const override { return m_name; }
    int FieldCount() const override { return int(m_fields.size()); }
    QString FieldText(const QString &field) const override;
    QString FieldText(int index) const override;
    void First() override { m_row = 0; }
    void Next() override { ++m_row; }
    bool Eof() const override { return m_row >= m_rows.size(); }

private:
    QString m_name;
    QStringList m_fields;
    QList<QStringList> m_rows;
    qsizetype m_row = 0;
};

using TGetValueEvent = std::function<void(const QString &ParaName, QVariant &ParaValue)>;

class Ttxtreport {
public:
    // settings: where the printer settings are read ("front", "BillPrn"); none reads defaults.
    explicit Ttxtreport(const TPaySettingsFile *settings = nullptr);

    // Template language.
    void LoadFromFile(const QString &PathStr);
    void LoadFromStream(QIODevice &stream1);
    void AddPara(const QString &Name, const QString &Value);
    // Renders the template into TargetList, from a clean page each time.
    bool PrepareReport(const QList<TTxtDataSet *> &datasets);

    // Output.
    QString GetStr() const;
    void PrepareOutList(const QStringList &OutList) { TargetList = OutList; }
    QString PrintStr() const { return GetStr(); }
    // Builds the output (the drawer pulse alone when bPopBox), hands it back in text and
    // sends it; true when it went out.
    bool Print(bool bPopBox, QString &text);
    void sprint(QString &str) const;
    // Sends S by the output kind; true when it went out.
    bool PutOut(const QString &S);

    // Public state, as callers and the template use it.
    QString FCateName;
    int FNewLine = -1;
    int FNewLinePos = 0;
    int PageNo = 1;
    quint32 QryNo = 0;
    QStringList ParaList;
    QStringList SourceList;
    TGetValueEvent OnGetValue;
    std::function<void(const QString &S)> OnPreview;
    QString Printer;     // used when PrintFs is above 0
    int PrintFs = -1;    // output kind; not above 0 takes kind and printer from the settings
    QStringList TargetList;
    bool bCateCompart = false;

    // Template internals, public for their table tests.
    void ExpandLine(const QString &line, const QList<TTxtDataSet *> &datasets);
    QString GetFieldValue(const QString &expression, const QList<TTxtDataSet *> &datasets);
    QString FormatValue(const QString &value, const QString &format);
    static void WideStringCopy(const QString &S, int index, int count, QString &result);
    static QString ReplaceAll(const QString &line, const QString &tag, const QString &replacement);
    static QString PadToWidth(const QString &S, bool rightAlign, int width);

private:
    void Run(const QList<TTxtDataSet *> &datasets);
    void PageBreakCheck(const QString &line, int record, const QList<TTxtDataSet *> &datasets);
    QString Setting(const QString &section, const QString &key, const QString &defaultValue) const;

    const TPaySettingsFile *m_settings;
};
