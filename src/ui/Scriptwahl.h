#pragma once

#include "handover/ClickRunner.h"

#include <QDialog>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Ui {
class TTKSForm;
}

namespace zahlora::net {
class HttpCall;
class HttpClient;
struct HttpResult;
} // namespace zahlora::net

// Choice of the click script that hands the tips to the shop's web form, and the four
// parameters the runner receives with it. OK first asks the maker's web site for a newer copy
// of the chosen script (without waiting in a blocking call: the window stays alive), then closes.
class Scriptwahl : public QDialog
{
    Q_OBJECT
public:
    explicit Scriptwahl(QWidget *parent = nullptr);
    ~Scriptwahl() override;

    // Before every use: the folder holding "Script", the maker's web site (invalid: no update
    // check), the stored script and parameters (taken as they are, empty texts included).
    // Folders whose "Script" folder also holds scripts to offer after Home's (the sample script
    // of an installed program lies in its read-only share folder).
    void setSampleFolders(const QStringList &folders) { m_sampleFolders = folders; }
    void prepare(const QString &home, const QUrl &site, const QString &script,
                 const zahlora::handover::runner::Parameters &parameters);

    QString script() const;
    zahlora::handover::runner::Parameters parameters() const;

    // The dialog's own HTTP client (no proxy).
    zahlora::net::HttpClient &httpClient() const { return *m_client; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listScripts();
    void browse();
    void checkForUpdateAndAccept();
    void updateChecked(const zahlora::net::HttpResult &result);

    QScopedPointer<Ui::TTKSForm> m_ui;
    zahlora::net::HttpClient *m_client;
    QPointer<zahlora::net::HttpCall> m_check;
    QString m_checkedScript;
    QString m_home;
    QStringList m_sampleFolders;
    QUrl m_site;
};
