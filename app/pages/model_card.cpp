/*
 * Shows the state of the speech model's download as one of four notices, with buttons to start,
 * pause or resume it. The buttons only start tasks of the manager. Its listener then runs
 * refresh(), which reads the state afresh, fills the notice that fits and hides the other three.
 */
#include "app/pages/model_card.h"

#include "app/dictation/speech/model_manager.h"
#include "app/l10n/localizations.h"
#include "app/ui/buttons.h"
#include "app/ui/notice.h"
#include "app/ui/progress_bar.h"

#include <QEvent>
#include <QVBoxLayout>

#include <cmath>

namespace tovrin {
namespace {

QString missingText(const AppLocalizations& t, ModelDownloadPhase phase,
                    std::optional<ModelDownloadError> error) {
    if (phase != ModelDownloadPhase::failed)
        return t.downloadModelOnceHint();
    // A failure without a recorded error is treated like an http one, which leaves the switch for
    // the general text.
    switch (error.value_or(ModelDownloadError::http)) {
    case ModelDownloadError::network: return t.downloadConnectionDropped();
    case ModelDownloadError::sizeMismatch: return t.downloadIncomplete();
    case ModelDownloadError::disk: return t.couldNotSaveFileDiskSpace();
    case ModelDownloadError::http: break;
    }
    return t.couldNotDownloadFile();
}

} // namespace

// The unit is picked before rounding. With a unit of 1000, 2,340,000,000 bytes give "2.3 GB" and
// 1,500,000 give "2 MB", but 999,600,000 give "1000 MB", and 400 bytes "0 KB".
QString formatByteSize(qint64 bytes, double unit) {
    const double mega = unit * unit;
    const double giga = mega * unit;
    const auto size = static_cast<double>(bytes);
    if (size >= giga)
        return QString::number(size / giga, 'f', 1) + " GB";
    if (size < mega)
        return QString::number(std::llround(size / unit)) + " KB";
    return QString::number(std::llround(size / mega)) + " MB";
}

QString formatDownloadSize(qint64 bytes) {
    return formatByteSize(bytes, 1000);
}

ModelCard::ModelCard(ModelManager& manager, QWidget* parent)
    : QWidget(parent), manager_(manager), bar_(new ProgressBar) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    // The notices and buttons start without text; refresh(), called at the end, gives the visible
    // one its words.
    done_ = new Notice({}, BannerTone::success);
    done_->setObjectName("model.done");
    verifying_ = new Notice({}, BannerTone::info);
    verifying_->setObjectName("model.verifying");
    pause_ = new SecondaryButton({}, [this] { spawn(manager_.cancelDownload()); });
    pause_->setObjectName("model.pause");
    downloading_ = new Notice({}, BannerTone::info, pause_, bar_);
    downloading_->setObjectName("model.downloading");
    get_ = new PrimaryButton(
        {}, [this] { spawn(manager_.ensureDownloaded()); }, icons::download);
    get_->setObjectName("model.get");
    missing_ = new Notice({}, BannerTone::info, nullptr, get_);
    missing_->setObjectName("model.missing");
    for (Notice* notice : {done_, verifying_, downloading_, missing_})
        stack->addWidget(notice);
    manager_.addListener(this, [this] { refresh(); });
    refresh();
}

Notice* ModelCard::shown() const {
    for (Notice* notice : {done_, verifying_, downloading_, missing_}) {
        // isHidden() looks at the notice's own flag, so the answer is right even while the card or
        // its window is not on screen.
        if (!notice->isHidden())
            return notice;
    }
    return nullptr;
}

ModelCard::~ModelCard() {
    // Done while the card is still whole: a notice arriving during the base destructors would run
    // refresh() on widgets already gone.
    manager_.disconnect(this);
}

void ModelCard::refresh() {
    const AppLocalizations& t = localizationsOf(this);
    const ModelDownloadPhase phase = manager_.phase();
    // The two phases can differ: a file stored as done may no longer count as done, and then falls
    // through to the last branch.
    const ModelDownloadPhase stored = manager_.storedPhase();
    const QString total = formatDownloadSize(manager_.expectedSize());
    const QString received = formatDownloadSize(manager_.receivedBytes());
    Notice* showing = missing_;
    if (phase == ModelDownloadPhase::done) {
        showing = done_;
        done_->setText(t.readyToDictateOffline());
    } else if (stored == ModelDownloadPhase::verifying) {
        showing = verifying_;
        verifying_->setText(t.checkingDictationFile());
    } else if (stored == ModelDownloadPhase::downloading) {
        showing = downloading_;
        // Rounded down, so that 0.999 shows as 99 and 100 appears only at full progress.
        const auto percent = static_cast<int>(std::floor(manager_.progress() * 100));
        downloading_->setText(t.downloading(percent, received, total));
        pause_->setLabel(t.pause());
        bar_->setValue(manager_.progress());
    } else {
        // Set both ways, since the same notice serves again after a failure.
        missing_->setTone(phase == ModelDownloadPhase::failed ? BannerTone::error : BannerTone::info);
        missing_->setText(missingText(t, phase, manager_.error()));
        // A file that was proven and then changed starts over; so does a download that got nothing yet.
        const bool fresh = stored == ModelDownloadPhase::done || manager_.receivedBytes() < 1;
        // The space is taken out of the size for this label, so "480 MB" becomes "480MB".
        get_->setLabel(fresh ? t.downloadOfflineDictation(QString(total).remove(' '))
                             : t.resume(received, total));
    }
    for (Notice* notice : {done_, verifying_, downloading_, missing_})
        notice->setVisible(notice == showing);
}

void ModelCard::changeEvent(QEvent* event) {
    // Texts are set in refresh() alone, so a new language needs another run; hidden notices get
    // theirs when they are next shown.
    if (event->type() == QEvent::LanguageChange)
        refresh();
    QWidget::changeEvent(event);
}

} // namespace tovrin
