// GoogleTest entry for the SIP tests: a QCoreApplication first, so the engine
// finds the GLib event loop it attaches Sofia-SIP to.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
