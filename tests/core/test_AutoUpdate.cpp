// The automatic update against a stand-in web host: a signed update is installed; a tampered
// file, a bad signature, a missing file or an unsafe path installs nothing.
#include "AutoUpdate.h"
#include "TestFiles.h"
#include "TestPaths.h"
#include "UpdatePackage.h"
#include "WebStandInProcess.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The update tool is run as a separate process from the build's bin folder; the tests use it both
// to create key pairs and to sign the files in a site folder.
const QString kTool = LedraBinDir() + QStringLiteral("/ledra-make-update");

// Every file of a folder with its content.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // Each file is keyed by its path relative to the folder, hidden files and subfolders included,
    // so two snapshots are equal only when the same files hold the same bytes.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        files.insert(QDir(folder).relativeFilePath(file), ReadFile(file));
    }
    return files;
}

// Each test gets three fresh temporary folders: the keys, the site served over HTTP, and the
// installed program. SetUp puts new files on the site and old ones in the program, plus a settings
// file that only the program has.
class AutoUpdate : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(WebStandInProcess::run(kTool, {"--new-key", Key("private.pem"), Key("public.pem")}));
        // A second pair whose public key the client never receives, used by the case that signs
        // with the wrong key.
        ASSERT_TRUE(WebStandInProcess::run(kTool, {"--new-key", Key("other.pem"), Key("other.pub")}));
        WriteFile(Site("VornClientCW"), "new client");
        WriteFile(Site("data/toolbar/add.png"), "new picture");
        WriteFile(Program("VornClientCW"), "old client");
        WriteFile(Program("data/toolbar/add.png"), "old picture");
        WriteFile(Program("VornClientCW.dat"), "settings");
        // The web process serves the site folder; Update() later reads the port it listens on.
        ASSERT_TRUE(web.start({"--root", site.path()}));
        // Only this public key is passed to the installer, so anything signed with other.pem must
        // be refused.
        publicKey = ReadFile(Key("public.pem"));
    }
    void Sign(const QString &key)
    {
        // Signs version 9.24 for exactly these two site files; the cases below treat UpdateCW.inf
        // and UpdateCW.sig in the site folder as what this writes.
        ASSERT_TRUE(WebStandInProcess::run(kTool, {"--key", key, "--version", "9.24", "--folder", site.path(),
                                                   "VornClientCW", "data/toolbar/add.png"}));
    }
    TUpdateOutcome Update()
    {
        // Downloads from the local server into the program folder and checks the download against
        // the trusted public key.
        return DownloadAndInstallUpdate(QStringLiteral("http://127.0.0.1:%1").arg(web.port()), program.path(),
                                        publicKey);
    }
    QString Key(const QString &name) const { return keys.filePath(name); }
    QString Site(const QString &name) const { return site.filePath(name); }
    QString Program(const QString &name) const { return program.filePath(name); }

    QTemporaryDir keys, site, program;
    WebStandInProcess web;
    QByteArray publicKey;
};

} // namespace

TEST_F(AutoUpdate, SignedUpdateIsInstalled)
{
    Sign(Key("private.pem"));
    const TUpdateOutcome outcome = Update();
    EXPECT_EQ(outcome.Result, TUpdateOutcome::Installed) << outcome.Message.toStdString();
    EXPECT_EQ(ReadFile(Program("VornClientCW")), "new client");
    EXPECT_EQ(ReadFile(Program("data/toolbar/add.png")), "new picture");
    EXPECT_EQ(ReadFile(Program("VornClientCW.dat")), "settings");
    // The settings file is not in the signed list and must survive; a count of three shows no
    // extra or temporary file is left in the program folder.
    EXPECT_EQ(Snapshot(program.path()).size(), 3);   // nothing else left behind
}

TEST_F(AutoUpdate, AnythingThatDoesNotVerifyInstallsNothing)
{
    // Each case spoils an otherwise correct update in one way before Update() runs.
    struct Case {
        const char *what;
        std::function<void(AutoUpdate &)> spoil;
    };
    const QList<Case> cases = {
        {"tampered file", [](AutoUpdate &t) { t.Sign(t.Key("private.pem")); WriteFile(t.Site("VornClientCW"), "evil client"); }},
        {"signed with another key", [](AutoUpdate &t) { t.Sign(t.Key("other.pem")); }},
        {"missing file", [](AutoUpdate &t) { t.Sign(t.Key("private.pem")); QFile::remove(t.Site("data/toolbar/add.png")); }},
        {"manifest changed after signing", [](AutoUpdate &t) {
             t.Sign(t.Key("private.pem"));
             QFile f(t.Site("UpdateCW.inf"));
             ASSERT_TRUE(f.open(QIODevice::Append));
             // The appended line has the layout of a file line (a 64-character field, then a
             // name), so the manifest still parses but its bytes no longer match the signature.
             f.write("file " + QByteArray(64, '0') + " extra\n");
         }},
        {"missing signature", [](AutoUpdate &t) { t.Sign(t.Key("private.pem")); QFile::remove(t.Site("UpdateCW.sig")); }},
        {"signed path outside the folder", [](AutoUpdate &t) {
             // Manifest and signature are both correct and made with the trusted key; only the
             // path check on ../VornClientCW can refuse this case.
             const QByteArray manifest = "LedraUpdate 1\nproduct CW\nversion 9.24\nfile "
                                         + FileSha256(t.Site("VornClientCW")).toHex() + " ../VornClientCW\n";
             WriteFile(t.Site("UpdateCW.inf"), manifest);
             WriteFile(t.Site("UpdateCW.sig"), SignUpdateManifest(manifest, ReadFile(t.Key("private.pem"))));
         }},
    };
    // Taken once, because every case must leave the program folder exactly as SetUp made it.
    const auto before = Snapshot(program.path());
    for (const Case &c : cases) {
        // The site files are written again because an earlier case may have changed or removed
        // one.
        WriteFile(Site("VornClientCW"), "new client");
        WriteFile(Site("data/toolbar/add.png"), "new picture");
        c.spoil(*this);
        const TUpdateOutcome outcome = Update();
        EXPECT_EQ(outcome.Result, TUpdateOutcome::Refused) << c.what;
        EXPECT_FALSE(outcome.Message.isEmpty()) << c.what;
        EXPECT_EQ(Snapshot(program.path()), before) << c.what;
        // Looks in the program folder's parent, where ../VornClientCW would land.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(program.path()).path() + "/VornClientCW")) << c.what;
    }
}

TEST(UpdatePackage, SignatureCoversEveryByteAndOnlyEd25519KeysAreTaken)
{
    QTemporaryDir keys;
    ASSERT_TRUE(WebStandInProcess::run(kTool, {"--new-key", keys.filePath("k.pem"), keys.filePath("k.pub")}));
    const QByteArray manifest = "LedraUpdate 1\nproduct CW\nversion 9.24\nfile " + QByteArray(64, 'a') + " x\n";
    const QByteArray signature = SignUpdateManifest(manifest, ReadFile(keys.filePath("k.pem")));
    const QByteArray pub = ReadFile(keys.filePath("k.pub"));
    EXPECT_TRUE(VerifyUpdateSignature(manifest, signature, pub));
    QByteArray changed = manifest;
    // size()-2 is the final x of the file name, just before the closing newline, so a single byte
    // changes.
    changed[changed.size() - 2] = 'y';
    EXPECT_FALSE(VerifyUpdateSignature(changed, signature, pub));
    EXPECT_FALSE(VerifyUpdateSignature(manifest, "not base64 !", pub));
    ASSERT_TRUE(WebStandInProcess::run("openssl", {"genpkey", "-algorithm", "RSA", "-out", keys.filePath("rsa.pem")}));
    // An RSA private key is not accepted, and signing with it returns an empty result.
    EXPECT_TRUE(SignUpdateManifest(manifest, ReadFile(keys.filePath("rsa.pem"))).isEmpty());
    // The key shipped with the program is an Ed25519 key.
    EXPECT_FALSE(VerifyUpdateSignature(manifest, signature, UpdatePublicKey()));
    QString why;
    // The optional fourth argument receives the reason verification failed.
    VerifyUpdateSignature(manifest, signature, UpdatePublicKey(), &why);
    EXPECT_EQ(why, QStringLiteral("the signature does not verify"));
}
