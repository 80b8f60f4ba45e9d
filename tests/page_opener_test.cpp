// Tests of TPageOpener with stand-ins for xdg-open on PATH: one opener at a
// time, its failures told in a box whose address can be selected, its
// successes in silence.
#include "Form1Fixture.hpp"
#include "PageOpener.hpp"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A stand-in for xdg-open, first on PATH while the fixture lives: it counts
// its starts in a file, runs until the test creates the file "release", then
// writes its lines on standard error and ends with its status.
class PageOpenerTest : public Form1Test {
  protected:
    void SetUp() override {
        Form1Test::SetUp();
        // Windows opens pages through its shell, without xdg-open.
        if (!TPageOpener::Applies()) GTEST_SKIP() << "no xdg-open on this system";
        ASSERT_TRUE(Folder.isValid());
        SavedPath = qgetenv("PATH");
        qputenv("PATH", Folder.path().toLocal8Bit() + ":" + SavedPath);
    }
    void TearDown() override { qputenv("PATH", SavedPath); }

    void Stub(int Status, int Lines) const {
        QFile stub(Folder.filePath("xdg-open"));
        ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write(
            QStringLiteral("#!/bin/sh\n"
                           "echo \"$1\" >>'%1/started'\n"
                           "while [ ! -e '%1/release' ] && [ -d '%1' ]; do sleep 0.02; done\n"
                           "i=0; while [ $i -lt %2 ]; do echo \"xdg-open: line $i\" >&2; "
                           "i=$((i + 1)); done\n"
                           "exit %3\n")
                .arg(Folder.path())
                .arg(Lines)
                .arg(Status)
                .toUtf8());
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner);
    }
    int Starts() const {
        QFile started(Folder.filePath("started"));
        return started.open(QIODevice::ReadOnly) ? int(started.readAll().count('\n')) : 0;
    }
    void Release() const {
        QFile release(Folder.filePath("release"));
        ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    }

    const QUrl Page{QStringLiteral("https://en.wikipedia.org/wiki/Prime_number")};
    QTemporaryDir Folder;
    QByteArray SavedPath;
};

TEST_F(PageOpenerTest, ARequestWhileTheOpenerRunsIsDroppedAndItsFailureIsToldOnce) {
    ASSERT_TRUE(TPageOpener::Applies());
    Stub(3, 16);
    TPageOpener opener(form.get());
    QSignalSpy failed(&opener, &TPageOpener::Failed);
    EXPECT_TRUE(opener.Open(Page));
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(opener.Open(Page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Starts() == 1; }, 10000));
    EXPECT_TRUE(opener.Running());
    const BoxSeen box = RunAndReadBox([&] {
        Release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 20000));
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000));
    });
    EXPECT_EQ(box.Boxes, 1);
    EXPECT_EQ(Starts(), 1);
    EXPECT_FALSE(opener.Running());
    EXPECT_EQ(failed.first().at(0).toUrl(), Page);
    EXPECT_EQ(failed.first().at(1).toString(), "xdg-open: line 0");
    EXPECT_TRUE(box.Text.endsWith("\n" + Page.toString())) << box.Text.toStdString();
    EXPECT_TRUE(box.TextSelectable);
    // The next request, after the end, starts the next opener.
    QFile::remove(Folder.filePath("release"));
    EXPECT_TRUE(opener.Open(Page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Starts() == 2; }, 10000));
    RunAndReadBox([&] {
        Release();
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed.count() == 2; }, 20000));
    });
}

TEST_F(PageOpenerTest, AnOpenerThatSucceedsIsSilent) {
    Stub(0, 2);
    Release();
    TPageOpener opener(form.get());
    QSignalSpy failed(&opener, &TPageOpener::Failed);
    EXPECT_TRUE(opener.Open(Page));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.Running(); }, 20000));
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(PageOpenerTest, WithoutAnOpenerTheAddressIsShown) {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QDir(Folder.filePath("empty")).path().toLocal8Bit());
    TPageOpener opener(form.get());
    QSignalSpy failed(&opener, &TPageOpener::Failed);
    const BoxSeen box = RunAndReadBox([&] { EXPECT_FALSE(opener.Open(Page)); });
    qputenv("PATH", path);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(1).toString(), "xdg-open is not installed");
    EXPECT_TRUE(box.Text.contains(Page.toString()));
}

// The window's credit strip goes through the window's opener: a click storm
// starts one.
TEST_F(PageOpenerTest, TheCreditStripStartsOneOpenerForAStormOfClicks) {
    Stub(0, 0);
    for (int i = 0; i < 200; ++i)
        QTest::mouseClick(form->StaticText1, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Starts() == 1; }, 10000));
    QTest::qWait(100);
    EXPECT_EQ(Starts(), 1);
    Release();
}

} // namespace
