#pragma once

#include <QObject>
#include <QString>

class MainContext;
class QLabel;
class QToolButton;
class QWidget;

// After a report (Test.txt, Test.rtf, Filter.txt), the printout or a hand-over page is written:
// the status bar names the file (its whole path as the hint) beside a button that opens its
// folder, and the file is opened with the desktop's program for it. When no program takes it,
// a box says where the file is.
class ReportNotice : public QObject
{
    Q_OBJECT

public:
    ReportNotice(MainContext &context, QWidget *window);

    // Names the file written; with `open` it is also opened.
    void written(const QString &path, bool open = true);
    // The file last named (empty before the first).
    const QString &path() const { return m_path; }
    QLabel *label() const { return m_label; }
    QToolButton *folderButton() const { return m_folder; }

    // The texts in the language now chosen.
    void retranslate();

private:
    void openFolder();

    MainContext &m_context;
    QLabel *m_label;
    QToolButton *m_folder;
    QString m_path;
};
