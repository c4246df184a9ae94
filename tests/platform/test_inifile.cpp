/*
 * Tests TIniFile on files in a fresh temporary folder. The tests cover reads with defaults, GBK
 * text, quoted and numeric values, and writes that keep comments, line endings and the layout of
 * untouched lines. Each test seeds raw bytes through the fixture, builds one or more TIniFile
 * objects on the same path, and checks either what they read or the exact bytes left on disk.
 * Objects on one path, and programs rewriting the file, see each other's changes on the next call.
 */
#include "IniFile.h"

#include "GbkText.h"
#include "QStringPrint.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // The default name is the file under test; any other name gives a sibling in the same
    // temporary folder, as the hard-link test uses.
    QString Path(const QString &name = u"WinGrid.Dat"_qs) const { return dir.filePath(name); }

    void WriteBytes(const QByteArray &bytes) const { WriteFile(Path(), bytes); }
    QByteArray Bytes() const { return ReadFile(Path()); }

    // Each test gets its own folder, removed with the fixture, so no file carries over between
    // tests.
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedByTheFirstWrite)
{
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString(u"ClientConfig"_qs, u"SERVERNAME"_qs, u"本地计算机"_qs), u"本地计算机"_qs);
    EXPECT_EQ(ini.ReadInteger(u"MasterSetup"_qs, u"x"_qs, 3), 3);
    EXPECT_TRUE(ini.ReadBool(u"a"_qs, u"b"_qs, true));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists(u"ClientConfig"_qs));
    ini.DeleteKey(u"a"_qs, u"b"_qs);
    ini.EraseSection(u"a"_qs);
    // Deleting a key or erasing a section of a missing file must not create the file.
    EXPECT_FALSE(QFile::exists(Path()));

    ini.WriteString(u"ClientConfig"_qs, u"SERVERNAME"_qs, u"财务服务器"_qs);
    // The file a first write creates uses CRLF line ends and GBK bytes for the Chinese text.
    EXPECT_EQ(Bytes(), "[ClientConfig]\r\nSERVERNAME=" + ToGbk(u"财务服务器"_qs) + "\r\n");
}

TEST_F(IniFileTest, ChineseTextRoundTripsAsGbk)
{
    const QString section = u"科目余额表_MainGrid__0"_qs;
    {
        TIniFile ini(Path());
        ini.WriteString(u"MasterSetup"_qs, u"科目余额表_MainGrid_"_qs, u"0"_qs);
        ini.WriteInteger(section, u"ColCount"_qs, 8);
        ini.WriteString(section, u"ColCaption"_qs, u",科目编码,科目名称|本期,借方金额"_qs);
        ini.WriteBool(section, u"Fixed"_qs, true);
    }
    // The block has destroyed the writing object, so these reads come from the file alone.
    TIniFile ini(Path());
    // Sections come back in the order they were first written.
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"MasterSetup"_qs, section}));
    EXPECT_EQ(ini.ReadString(section, u"ColCaption"_qs, {}), u",科目编码,科目名称|本期,借方金额"_qs);
    EXPECT_EQ(ini.ReadInteger(section, u"ColCount"_qs, 0), 8);
    EXPECT_TRUE(ini.ReadBool(section, u"Fixed"_qs, false));
    EXPECT_EQ(ini.ReadString(u"MasterSetup"_qs, u"科目余额表_MainGrid_"_qs, {}), u"0"_qs);

    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.contains(ToGbk(u"[科目余额表_MainGrid__0]\r\nColCount=8\r\n"_qs)));
    // The text must be in GBK only; no UTF-8 form of it may appear in the file.
    EXPECT_FALSE(bytes.contains(u"科目"_qs.toUtf8()));
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToCaseAndKeepTheirSpelling)
{
    WriteBytes("[ClientConfig]\r\nGridUseZebra=True\r\n");
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString(u"CLIENTCONFIG"_qs, u"gridusezebra"_qs, {}), u"True"_qs);
    EXPECT_TRUE(ini.ValueExists(u"clientconfig"_qs, u"GRIDUSEZEBRA"_qs));
    EXPECT_FALSE(ini.ValueExists(u"clientconfig"_qs, u"GridUseCurrency"_qs));

    // A write whose names differ in case replaces the existing line and keeps the file's spelling
    // of section and key.
    ini.WriteString(u"clientconfig"_qs, u"GRIDUSEZEBRA"_qs, u"False"_qs);
    EXPECT_EQ(Bytes(), "[ClientConfig]\r\nGridUseZebra=False\r\n");
}

TEST_F(IniFileTest, WritesKeepCommentsOrderAndUntouchedLines)
{
    // An undecodable byte pair (0x81 0x20) and odd spacing must come back unchanged.
    const QByteArray original = "; layouts\r\n"
                                "[A]\r\n"
                                "  Key1 = one  \r\n"
                                "; about Key2\r\n"
                                "Key2=\x81 two\r\n"
                                "\r\n"
                                "[B]\r\n"
                                "x=1\r\n";
    WriteBytes(original);
    TIniFile ini(Path());
    // Key2 is replaced where it stands, even though its old value held a byte pair that is not
    // GBK.
    ini.WriteString(u"a"_qs, u"key2"_qs, u"二"_qs);
    // A new key in an existing section goes after its last key, before the blank line that ends
    // it.
    ini.WriteString(u"A"_qs, u"Key3"_qs, u"three"_qs);
    // A new section is appended after a blank line at the end of the file.
    ini.WriteString(u"C"_qs, u"y"_qs, u"2"_qs);
    EXPECT_EQ(Bytes(), "; layouts\r\n"
                       "[A]\r\n"
                       "  Key1 = one  \r\n"
                       "; about Key2\r\n"
                       "Key2=" + ToGbk(u"二"_qs) + "\r\n"
                       "Key3=three\r\n"
                       "\r\n"
                       "[B]\r\n"
                       "x=1\r\n"
                       "\r\n"
                       "[C]\r\n"
                       "y=2\r\n");
    // Key names come back in file order with their spelling from the file, not from the call.
    EXPECT_EQ(ini.ReadSection(u"A"_qs), (QStringList{u"Key1"_qs, u"Key2"_qs, u"Key3"_qs}));
}

TEST_F(IniFileTest, KeepsLineFeedEndingsOfAFileThatUsesThem)
{
    WriteBytes("[A]\nk=1\n");
    // A temporary object is enough, since a write reaches the file before the call returns; the
    // new line takes the file's LF ending.
    TIniFile(Path()).WriteString(u"A"_qs, u"m"_qs, u"2"_qs);
    EXPECT_EQ(Bytes(), "[A]\nk=1\nm=2\n");
}

TEST_F(IniFileTest, ValuesReadAsWindowsReadsThem)
{
    WriteBytes("before=section\r\n"
               "[V]\r\n"
               "spaces =   a  b   \r\n"
               "double=\"quoted text\"\r\n"
               "single='x'\r\n"
               "unmatched=\"open\r\n"
               "inner=a \"b\" c\r\n"
               "equals=a=b;c\r\n"
               + ToGbk(u"ideographic=　全角　\r\n"_qs)
               + "empty=\r\n"
               "dup=first\r\n"
               "dup=second\r\n"
               "no equals sign\r\n");
    TIniFile ini(Path());
    const QString none = u"<none>"_qs;
    EXPECT_EQ(ini.ReadString(u""_qs, u"before"_qs, none), none);  // lines before any section belong to none
    // Outer ASCII blanks are trimmed, and inner runs are kept.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"spaces"_qs, none), u"a  b"_qs);
    // One pair of matching outer quotes is removed, double or single.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"double"_qs, none), u"quoted text"_qs);
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"single"_qs, none), u"x"_qs);
    // An unmatched quote stays part of the value.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"unmatched"_qs, none), u"\"open"_qs);
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"inner"_qs, none), u"a \"b\" c"_qs);
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"equals"_qs, none), u"a=b;c"_qs);
    // Ideographic spaces (U+3000) are not trimmed.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"ideographic"_qs, none), u"　全角　"_qs);
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"empty"_qs, none), u""_qs);
    // Of duplicate keys the first one wins.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"dup"_qs, none), u"first"_qs);
    // A line without '=' defines no key.
    EXPECT_EQ(ini.ReadString(u"V"_qs, u"no equals sign"_qs, none), none);
    // Each key line is listed as name=value with the value as ReadString gives it, so the second
    // "dup" line also shows "first".
    EXPECT_EQ(ini.ReadSectionValues(u"V"_qs),
              (QStringList{u"spaces=a  b"_qs, u"double=quoted text"_qs, u"single=x"_qs, u"unmatched=\"open"_qs,
                           u"inner=a \"b\" c"_qs, u"equals=a=b;c"_qs, u"ideographic=　全角　"_qs, u"empty="_qs,
                           u"dup=first"_qs, u"dup=first"_qs}));
}

TEST_F(IniFileTest, IntegersAndBooleans)
{
    struct Case {
        const char *text;
        int integer;  // read with the default -99
        bool boolean; // read with the default true
    };
    // Worked values: "$1F" is hexadecimal 31. "$FFFFFFFF" wraps to -1 as 32 bits. "99999999999"
    // overflows and falls back to -99. ReadBool gives false only for a value that reads as 0, and
    // keeps its default for anything unreadable, including "True" and "False".
    const Case cases[] = {
        {"12", 12, true}, {"-7", -7, true}, {"+5", 5, true}, {"0", 0, false},
        {"2", 2, true}, {"$1F", 31, true}, {"-$10", -16, true}, {"0x1f", 31, true},
        {"$FFFFFFFF", -1, true}, {"True", -99, true}, {"False", -99, true}, {"1.5", -99, true},
        {"12abc", -99, true}, {"99999999999", -99, true}, {"-", -99, true}, {"0x", -99, true},
        {"", -99, true},
    };
    // An empty file, so every write below goes into a file that already exists.
    WriteBytes({});
    TIniFile ini(Path());
    for (const Case &c : cases) {
        // Every case rewrites the same key, so only one "v" line remains.
        ini.WriteString(u"N"_qs, u"v"_qs, QString::fromLatin1(c.text));
        EXPECT_EQ(ini.ReadInteger(u"N"_qs, u"v"_qs, -99), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool(u"N"_qs, u"v"_qs, true), c.boolean) << c.text;
    }
    EXPECT_FALSE(ini.ReadBool(u"N"_qs, u"missing"_qs, false));

    ini.WriteBool(u"N"_qs, u"on"_qs, true);
    ini.WriteBool(u"N"_qs, u"off"_qs, false);
    ini.WriteInteger(u"N"_qs, u"count"_qs, -65536);
    // Booleans are written as 1 and 0; "v" is left empty by the last case.
    EXPECT_EQ(ini.ReadSectionValues(u"N"_qs), (QStringList{u"v="_qs, u"on=1"_qs, u"off=0"_qs, u"count=-65536"_qs}));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    WriteBytes("[Keep]\r\na=1\r\n\r\n[Drop]\r\n; its comment\r\nb=2\r\n\r\n[Empty]\r\n; nothing\r\n[keep2]\r\nc=3\r\nd=4\r\n");
    TIniFile ini(Path());
    EXPECT_TRUE(ini.SectionExists(u"drop"_qs));
    EXPECT_FALSE(ini.SectionExists(u"Empty"_qs));  // a section counts only with a key in it

    // The section is matched without regard to case. Its header, comment, keys and the blank line
    // before the next section go; the blank line before it stays.
    ini.EraseSection(u"DROP"_qs);
    ini.DeleteKey(u"keep2"_qs, u"C"_qs);
    EXPECT_EQ(Bytes(), "[Keep]\r\na=1\r\n\r\n[Empty]\r\n; nothing\r\n[keep2]\r\nd=4\r\n");
    // ReadSections lists a section with no keys, unlike SectionExists.
    EXPECT_EQ(ini.ReadSections(), (QStringList{u"Keep"_qs, u"Empty"_qs, u"keep2"_qs}));
    EXPECT_EQ(ini.ReadString(u"Drop"_qs, u"b"_qs, u"gone"_qs), u"gone"_qs);
}

TEST_F(IniFileTest, ObjectsOnOneFileSeeEachOthersWrites)
{
    TIniFile first(Path());
    TIniFile second(Path());
    first.WriteString(u"S"_qs, u"a"_qs, u"1"_qs);
    second.WriteString(u"S"_qs, u"b"_qs, u"2"_qs);
    first.WriteString(u"S"_qs, u"c"_qs, u"3"_qs);
    // The second object sees the first object's writes, and its own write kept them.
    EXPECT_EQ(second.ReadSectionValues(u"S"_qs), (QStringList{u"a=1"_qs, u"b=2"_qs, u"c=3"_qs}));

    // Another program rewriting the file in place.
    WriteBytes("[S]\r\na=changed\r\n");
    // An outside rewrite is seen on the next read, and key "b", now absent, falls back to the
    // default.
    EXPECT_EQ(first.ReadString(u"S"_qs, u"a"_qs, {}), u"changed"_qs);
    EXPECT_EQ(first.ReadString(u"S"_qs, u"b"_qs, u"gone"_qs), u"gone"_qs);
    QFile::remove(Path());
    // After the file is removed, reads give defaults again.
    EXPECT_EQ(second.ReadString(u"S"_qs, u"a"_qs, u"gone"_qs), u"gone"_qs);
}

TEST_F(IniFileTest, WritesReplaceTheFileWhole)
{
    WriteBytes("[S]\r\na=old\r\n");
    // A second name for the old file keeps the old content: the new file took its place
    // by a rename, and no reader ever saw half a file.
    ASSERT_EQ(::link(qPrintable(Path()), qPrintable(Path(u"old.hard"_qs))), 0);
    TIniFile(Path()).WriteString(u"S"_qs, u"a"_qs, u"new"_qs);
    EXPECT_EQ(Bytes(), "[S]\r\na=new\r\n");
    QFile old(Path(u"old.hard"_qs));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "[S]\r\na=old\r\n");
    // Only the file and its hard link remain in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

TEST_F(IniFileTest, AFailedWriteThrowsAndLeavesNothing)
{
    // The parent folder does not exist, so the write cannot place the file.
    TIniFile ini(dir.filePath(u"missing/WinGrid.Dat"_qs));
    EXPECT_THROW(ini.WriteString(u"S"_qs, u"a"_qs, u"1"_qs), EIniFileException);
    // The failed write must not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"missing"_qs)));
}

} // namespace
