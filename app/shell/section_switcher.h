// The page area of the main window: the new page fades in while it rises into place, and the old one
// fades out while it sinks, both in 150 ms.
#pragma once

#include "app/ui/motion.h"

#include <QPointer>
#include <QWidget>

namespace tovrin {

class SectionSwitcher : public QWidget {
    Q_OBJECT

public:
    /// How far below its place a page starts, as a fraction of its height.
    static constexpr double rise = 0.008;

    explicit SectionSwitcher(QWidget* parent = nullptr);

    /// Takes the page and shows it in place of the current one, with the transition or at once. The page
    /// it replaces is deleted once it is out of sight, never while the call is running.
    void showPage(QWidget* page, bool animate);
    QWidget* currentPage() const { return current_; }
    /// The page that is fading out, or null.
    QWidget* outgoingPage() const { return outgoing_; }
    bool animating() const { return run_.running(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void frame(double fraction);
    void finish();
    void dropOutgoing();

    QPointer<QWidget> current_;
    QPointer<QWidget> outgoing_;
    double eased_ = 1;
    Progress run_;
};

} // namespace tovrin
