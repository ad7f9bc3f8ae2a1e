// The notice that stands in for the local speech model while it is missing, downloading or being
// proven: its state in words and sizes, and the one action that fits.
#pragma once

#include <QWidget>

namespace tovrin {

class ModelManager;
class Notice;
class PrimaryButton;
class ProgressBar;
class SecondaryButton;

/// Tenths of a gigabyte from one up, whole megabytes from one up, else whole kilobytes; `unit` is 1000 or
/// 1024.
QString formatByteSize(qint64 bytes, double unit);
/// In powers of 1000, as the file host counts: "1.6 GB", "612 MB", "512 KB".
QString formatDownloadSize(qint64 bytes);

class ModelCard : public QWidget {
    Q_OBJECT

public:
    /// The manager must outlive the card.
    explicit ModelCard(ModelManager& manager, QWidget* parent = nullptr);
    ~ModelCard() override;
    Q_DISABLE_COPY_MOVE(ModelCard)

    /// The notice that shows.
    Notice* shown() const;
    /// Reads the manager again, and the texts in the card's language.
    void refresh();

protected:
    void changeEvent(QEvent* event) override;

private:
    ModelManager& manager_;
    Notice* done_;
    Notice* verifying_;
    Notice* downloading_;
    SecondaryButton* pause_;
    ProgressBar* bar_;
    Notice* missing_;
    PrimaryButton* get_;
};

} // namespace tovrin
