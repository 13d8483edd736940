// The main() of the command-line and HTTP tests: GoogleTest inside a QCoreApplication, which the
// scripted fixture server's thread and the HTTP client need.

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The programs these tests start run on a German desktop, whatever the desktop of the
    // machine (the reports' default language follows it), and never see the user's own
    // settings: a stored language would change what they print.
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LC_MESSAGES", "");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "de");
    QTemporaryDir config;
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") || !qEnvironmentVariable("XDG_CONFIG_HOME").contains(QStringLiteral("test-config")))
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
