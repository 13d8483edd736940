// The main() of the command-line and HTTP tests: GoogleTest inside a QCoreApplication, which the
// scripted fixture server's thread and the HTTP client need.

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
