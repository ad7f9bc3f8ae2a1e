/*
 * Checks which banner, tone, text and button label the card shows for a model that is missing,
 * partly there, downloading, failed, finished or changed on disk. A test puts a ModelManager over
 * a file in the scratch folder and a ModelCard over that manager, then presses the card's buttons
 * or calls the manager and reads back what is shown. Transfers run against an HttpPeer and finish
 * later, so a test waits with eventually or await before it reads the card. The size formatter is
 * checked by itself at the end.
 */
#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "app/pages/model_card.h"
#include "app/ui/buttons.h"
#include "app/ui/notice.h"
#include "tests/support/http_peer.h"
#include "tests/support/support.h"
#include "toolkit/files.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

namespace tovrin::test {
namespace {

constexpr qint64 builtInSize = 1'624'555'275;

// The card is built on a reference to the manager, so it is declared after it and is destroyed
// first.
struct ModelCardTest : testing::Test {
    void SetUp() override { applyLanguageSetting(settingsIn("en")); }
    static Settings settingsIn(const QString& language) {
        return Settings().copyWith([language](Settings& s) { s.appLanguage = language; });
    }

    // The hash is a filler that suits tests whose download doesn't finish. A test that wants a
    // finished file has to build its own ModelSource with the real hash. The default address is
    // for tests that don't press the download button.
    ModelManager& manager(qint64 expected, const QString& url = "http://127.0.0.1:9/none") {
        models = std::make_unique<ModelManager>(path, ModelSource{url, QString(64, 'a'), expected});
        card = std::make_unique<ModelCard>(*models);
        return *models;
    }
    /// A partial download of that many bytes, without writing them.
    void partial(qint64 bytes) const {
        // QFile::open doesn't create missing parent folders, so the folder has to be there first.
        createPrivateFolder(scratchPath("models"));
        QFile file(path + ".part");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(bytes));
    }
    // Empty when the card shows nothing. The two readers below have no such check and need a
    // banner, or a button of that key, to be there.
    QString shownKey() const { return card->shown() ? card->shown()->objectName() : QString(); }
    QString shownText() const { return card->shown()->text()->text(); }
    QString button(const QString& key) const { return card->findChild<PillButton*>(key)->text(); }

    QString path = scratchPath("models/model.bin");
    std::unique_ptr<ModelManager> models;
    std::unique_ptr<ModelCard> card;
};

TEST_F(ModelCardTest, TheBuiltInModelOffersTheWholeDownloadWithoutASpaceInItsSize) {
    manager(builtInSize);
    EXPECT_EQ(shownKey(), "model.missing");
    EXPECT_EQ(card->shown()->tone(), BannerTone::info);
    EXPECT_EQ(shownText(), "Download the file once to start dictating. After that, dictation works offline.");
    EXPECT_EQ(button("model.get"), "Download for offline dictation (1.6GB)");
}

TEST_F(ModelCardTest, APartOfTheFileOffersToResumeWithBothSizes) {
    partial(612'345'678);
    manager(builtInSize);
    EXPECT_EQ(button("model.get"), "Resume (612 MB / 1.6 GB)");
}

TEST_F(ModelCardTest, DownloadingShowsProgressAndPauseKeepsThePartForAResume) {
    HttpPeer peer;
    const QByteArray file(200'000, 'm');
    // With this ending the peer delivers half of the file and then goes quiet, which holds the
    // download at 100'000 of 200'000 bytes while the text is checked.
    peer.on("GET /model.bin", PeerReply{200, file, {}, PeerReply::Ending::stalled});
    ModelManager& models = manager(file.size(), peer.url("/model.bin"));
    QTest::mouseClick(card->findChild<PillButton*>("model.get"), Qt::LeftButton);
    // The card hears of progress a moment after the bytes arrive.
    ASSERT_TRUE(
        eventually([&] { return models.receivedBytes() == file.size() / 2 && shownText().contains("50%"); }));
    EXPECT_EQ(shownKey(), "model.downloading");
    EXPECT_EQ(shownText(), "Downloading · 50% (100 KB / 200 KB)");
    QTest::mouseClick(card->findChild<PillButton*>("model.pause"), Qt::LeftButton);
    // The pause takes effect later than the click, so the labels are read once the manager is no
    // longer busy.
    ASSERT_TRUE(eventually([&] { return !models.isBusy(); }));
    EXPECT_EQ(shownKey(), "model.missing");
    EXPECT_EQ(button("model.get"), "Resume (100 KB / 200 KB)");
}

TEST_F(ModelCardTest, AFailedDownloadSaysWhyInTheErrorTone) {
    HttpPeer peer;
    peer.on("GET /model.bin", PeerReply{500, "no", {}});
    ModelManager& models = manager(1000, peer.url("/model.bin"));
    QTest::mouseClick(card->findChild<PillButton*>("model.get"), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return models.phase() == ModelDownloadPhase::failed; }));
    EXPECT_EQ(card->shown()->tone(), BannerTone::error);
    EXPECT_EQ(shownText(), "Couldn't download the file. Try again in a moment.");
    // The failed reply left nothing to resume, so the whole size is offered again: 1000 bytes are
    // 1KB.
    EXPECT_EQ(button("model.get"), "Download for offline dictation (1KB)");
}

TEST_F(ModelCardTest, AProvenModelIsReadyAndOneChangedOnDiskStartsOver) {
    HttpPeer peer;
    // 4 + 1996 bytes make the 2000 that the last label shows as 2KB.
    const QByteArray file = "lmgg" + QByteArray(1996, 'm');
    peer.on("GET /model.bin", PeerReply{200, file, {}});
    // Built by hand because manager() passes a hash that these bytes don't have.
    models = std::make_unique<ModelManager>(
        path,
        ModelSource{peer.url("/model.bin"),
                    QString::fromLatin1(QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex()),
                    file.size()});
    card = std::make_unique<ModelCard>(*models);
    await(models->ensureDownloaded());
    settle();
    EXPECT_EQ(shownKey(), "model.done");
    EXPECT_EQ(shownText(), "You're ready to dictate offline.");

    // The length and the first four bytes stay the same, so neither can tell the two files apart.
    replaceFile(path, "lmgg" + QByteArray(1996, 'x'));
    ModelCard fresh(*models);
    EXPECT_EQ(fresh.shown()->objectName(), "model.missing");
    EXPECT_EQ(fresh.findChild<PillButton*>("model.get")->text(), "Download for offline dictation (2KB)");
}

TEST(DownloadSize, CountsInPowersOf1000) {
    EXPECT_EQ(formatDownloadSize(1'624'555'275), "1.6 GB");
    EXPECT_EQ(formatDownloadSize(1'000'000'000), "1.0 GB");
    // The unit is picked before rounding: 999'999'999 is below a gigabyte, so it counts as
    // 999.999999 MB and rounds to 1000 MB. In the same way 1500 bytes are 1.5 KB and round up to 2
    // KB.
    EXPECT_EQ(formatDownloadSize(999'999'999), "1000 MB");
    EXPECT_EQ(formatDownloadSize(612'345'678), "612 MB");
    EXPECT_EQ(formatDownloadSize(1'000'000), "1 MB");
    EXPECT_EQ(formatDownloadSize(999'999), "1000 KB");
    EXPECT_EQ(formatDownloadSize(1500), "2 KB");
    EXPECT_EQ(formatDownloadSize(0), "0 KB");
}

} // namespace
} // namespace tovrin::test
