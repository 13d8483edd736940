#include "Scriptwahl.h"

#include "Dialogs.h"
#include "HandoverHttp.h"
#include "HttpClient.h"
#include "ui_Scriptwahl.h"

#include "handover/ClickScript.h"
#include "handover/ScriptUpdate.h"

#include <QDir>
#include <QFileInfo>

using namespace zahlora;
using namespace zahlora::handover;

namespace {
// The update check must not hold the dialog for long: it is skipped silently on any failure.
constexpr int UpdateTimeoutMs = 10000;
} // namespace

Scriptwahl::Scriptwahl(QWidget *parent)
    : QDialog(parent)
    , m_ui(new Ui::TTKSForm)
    , m_client(new net::HttpClient(this))
{
    m_ui->setupUi(this);
    m_client->setDeadline(UpdateTimeoutMs);
    m_client->setMaximumBodySize(script::MaxScriptSize);
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Scriptwahl::browse);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Scriptwahl::checkForUpdateAndAccept);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
}

Scriptwahl::~Scriptwahl() = default;

void Scriptwahl::prepare(const QString &home, const QUrl &site, const QString &scriptPath,
                         const runner::Parameters &parameters)
{
    m_home = home;
    m_site = site;
    m_ui->LabeledEdit1->setEditText(scriptPath);
    m_ui->LabeledEdit2->setText(parameters.zahl1);
    m_ui->LabeledEdit4->setText(parameters.text1);
    m_ui->LabeledEdit3->setText(parameters.zahl2);
    m_ui->LabeledEdit5->setText(parameters.text2);
}

QString Scriptwahl::script() const
{
    return m_ui->LabeledEdit1->currentText();
}

runner::Parameters Scriptwahl::parameters() const
{
    return {m_ui->LabeledEdit2->text(), m_ui->LabeledEdit4->text(), m_ui->LabeledEdit3->text(),
            m_ui->LabeledEdit5->text()};
}

void Scriptwahl::showEvent(QShowEvent *event)
{
    listScripts();
    m_ui->BitBtn2->setEnabled(true);
    QDialog::showEvent(event);
}

void Scriptwahl::listScripts()
{
    // The scripts of the folder "Script" in the order the file system gives them; without a
    // stored choice the last one is proposed.
    const QString remembered = m_ui->LabeledEdit1->currentText();
    m_ui->LabeledEdit1->clear();
    // Home's scripts first, then the installed samples that Home does not hold by that name.
    QFileInfoList entries;
    QStringList names;
    for (const QString &home : QStringList{m_home} + m_sampleFolders) {
        const QDir folder(QDir(home).filePath(script::folderName()));
        const QFileInfoList found = folder.entryInfoList({QStringLiteral("*.") + script::extension()},
                                                         QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &entry : found) {
            if (names.contains(entry.fileName()))
                continue;
            names << entry.fileName();
            entries << entry;
        }
    }
    for (const QFileInfo &entry : entries)
        m_ui->LabeledEdit1->addItem(QDir::toNativeSeparators(entry.absoluteFilePath()));
    if (remembered.isEmpty() && !entries.isEmpty())
        m_ui->LabeledEdit1->setEditText(QDir::toNativeSeparators(entries.last().absoluteFilePath()));
    else
        m_ui->LabeledEdit1->setEditText(remembered);
}

void Scriptwahl::browse()
{
    const QString chosen = Dialogs::openFileName(this, QString(), QDir(m_home).filePath(script::folderName()),
                                                 script::dialogFilter());
    if (!chosen.isEmpty())
        m_ui->LabeledEdit1->setEditText(QDir::toNativeSeparators(chosen));
}

void Scriptwahl::checkForUpdateAndAccept()
{
    if (m_check)
        return;
    // Only a script that is here is ever replaced; every failure of the check is ignored.
    m_checkedScript = QDir::fromNativeSeparators(script());
    if (!m_site.isValid() || !QFileInfo(m_checkedScript).isFile()) {
        accept();
        return;
    }
    m_ui->BitBtn2->setEnabled(false);
    m_check = m_client->get(scriptupdate::url(m_site, m_checkedScript));
    connect(m_check, &net::HttpCall::finished, this, &Scriptwahl::updateChecked);
}

void Scriptwahl::updateChecked(const net::HttpResult &result)
{
    m_check = nullptr;
    m_ui->BitBtn2->setEnabled(true);
    scriptupdate::apply(m_checkedScript, net::toHandoverAnswer(result));
    accept();
}

void Scriptwahl::done(int result)
{
    if (result != Accepted && m_check) {
        // Cancelled during the update check: the check ends without an answer and changes nothing.
        disconnect(m_check, nullptr, this, nullptr);
        m_check->cancel();
        m_check = nullptr;
        m_ui->BitBtn2->setEnabled(true);
    }
    // On OK and on Cancel an empty ZAHL1 or ZAHL2 becomes "0".
    runner::Parameters p = parameters();
    p.fillEmptyNumbers();
    m_ui->LabeledEdit2->setText(p.zahl1);
    m_ui->LabeledEdit3->setText(p.zahl2);
    QDialog::done(result);
}
