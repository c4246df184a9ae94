/*
 * Builds the modal question asked when a server shows a certificate fingerprint: the constructor
 * picks one of two layouts from shown.Changed(), a first-time confirmation or a
 * changed-certificate warning, and ConfirmServerIdentity runs it and turns the dialog's result
 * into a bool. For a changed certificate the trust button starts disabled and is enabled only
 * while the typed text matches ConfirmationOf of the new fingerprint. Fingerprints are shown in
 * selectable monospace labels, split in two lines when they have the usual SHA-256 shape.
 */
#include "uServerIdentity.h"

#include "SocketConnection.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The 32 pairs of a SHA-256 fingerprint in two lines of 16, easier to read aloud and compare.
QString TwoLines(const QString &fingerprint)
{
    // Only the 95-character shape of 32 hex pairs with 31 colons is split: left(47) holds 16 pairs
    // and 15 colons, index 47 is the colon that is dropped, and mid(48) holds the other 16 pairs.
    // Any other length comes back unchanged on one line.
    return fingerprint.size() == 95 ? fingerprint.left(47) + u'\n' + fingerprint.mid(48) : fingerprint;
}

QLabel *MonospaceLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The operator can select and copy the fingerprint to compare it elsewhere.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString TfrmServerIdentity::ConfirmationOf(const QString &fingerprint)
{
    // For example, "ab:cd:ef:01:23:…" gives "ABCDEF01". Colons are removed before taking 8
    // characters, so the result counts hex digits, not pairs with separators.
    return QString(fingerprint).remove(u':').left(8).toUpper();
}

TfrmServerIdentity::TfrmServerIdentity(const QString &serverName, const EServerIdentity &shown, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmServerIdentity"));
    const bool changed = shown.Changed();
    setWindowTitle(changed ? QStringLiteral("服务器证书已改变") : QStringLiteral("确认服务器身份"));
    auto *layout = new QVBoxLayout(this);
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setWordWrap(true);
    layout->addWidget(lblMessage);
    const QString name = shown.CertificateName.isEmpty() ? QString() : QStringLiteral("（证书名称：%1）").arg(shown.CertificateName);
    const QString howToCheck = QStringLiteral("在服务器上运行 VornServerAll --print-fingerprint 可以看到它的指纹。");
    if (changed) {
        lblMessage->setText(QStringLiteral("警告：服务器“%1”出示的证书与您上次确认的不同，已拒绝连接！\n"
                                           "可能有人冒充该服务器窃取密码和账务数据，也可能是管理员更换了服务器证书。")
                                .arg(serverName));
        lblMessage->setStyleSheet(QStringLiteral("color: #b00000;"));
        layout->addWidget(new QLabel(QStringLiteral("上次确认的指纹（SHA-256）："), this));
        layout->addWidget(MonospaceLabel(TwoLines(shown.Pinned), this));
        layout->addWidget(new QLabel(QStringLiteral("现在出示的指纹%1：").arg(name), this));
    } else {
        lblMessage->setText(QStringLiteral("第一次通过加密连接访问服务器“%1”。\n请向服务器管理员核对下面的证书指纹，完全一致时才点[信任并连接]；"
                                           "以后连接这台服务器时会自动核对。")
                                .arg(serverName));
        layout->addWidget(new QLabel(QStringLiteral("服务器证书指纹（SHA-256）%1：").arg(name), this));
    }
    lblFingerprint = MonospaceLabel(TwoLines(shown.Fingerprint), this);
    lblFingerprint->setObjectName(QStringLiteral("lblFingerprint"));
    layout->addWidget(lblFingerprint);
    auto *hint = new QLabel(changed ? howToCheck + QStringLiteral("只有管理员确认更换过证书、并且新指纹与服务器上显示的一致时，"
                                                                  "才可接受新指纹：请在下面输入新指纹的前 8 位（不含冒号）。")
                                    : howToCheck,
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    // Eight characters is exactly the length ConfirmationOf produces, so the operator cannot type
    // more than the comparison needs.
    edtConfirm->setMaxLength(8);
    edtConfirm->setVisible(changed);
    layout->addWidget(edtConfirm);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnTrust = new QPushButton(changed ? QStringLiteral("接受新指纹") : QStringLiteral("信任并连接"), this);
    btnTrust->setObjectName(QStringLiteral("btnTrust"));
    // Without this, focus on the trust button would make Enter press it and override the refuse
    // default below.
    btnTrust->setAutoDefault(false);
    btnRefuse = new QPushButton(changed ? QStringLiteral("拒绝连接") : QStringLiteral("取消"), this);
    btnRefuse->setObjectName(QStringLiteral("btnRefuse"));
    // Enter and Esc refuse: trusting takes a deliberate click.
    btnRefuse->setDefault(true);
    buttons->addWidget(btnTrust);
    buttons->addWidget(btnRefuse);
    layout->addLayout(buttons);
    connect(btnTrust, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnRefuse, &QPushButton::clicked, this, &QDialog::reject);
    if (changed) {
        btnTrust->setEnabled(false);
        // The expected text is computed once and copied into the lambda.
        const QString expected = ConfirmationOf(shown.Fingerprint);
        connect(edtConfirm, &QLineEdit::textChanged, this, [this, expected](const QString &text) {
            // The typed text is trimmed and upper-cased, so " abcdef01" still matches. The button
            // turns off again as soon as the text stops matching.
            btnTrust->setEnabled(text.trimmed().toUpper() == expected);
        });
    }
    setMinimumWidth(520);
}

bool ConfirmServerIdentity(QWidget *parent, const QString &serverName, const EServerIdentity &shown)
{
    // The dialog lives on the stack for the length of exec(). Closing the window or pressing Esc
    // gives Rejected, which counts as not trusted.
    TfrmServerIdentity dialog(serverName, shown, parent);
    return dialog.exec() == QDialog::Accepted;
}
