// The main window's sidebar: the voice orb with the program's name, a line on the state of dictation,
// and one entry per section.
#pragma once

#include "app/shell/nav_section.h"
#include "app/ui/buttons.h"

#include <functional>
#include <vector>

namespace tovrin {

class AppController;
class AppLocalizations;
class StatusDot;
class Text;
class VoiceOrb;

/// The rail's status: the first that holds of listening, processing, dictation off, permissions needed,
/// and what the local engine lacks or how far its model has come; else ready.
struct RailStatus {
    QString text;
    /// A missing part is explained at more length.
    int maxLines = 2;
    bool operator==(const RailStatus&) const = default;
};
RailStatus railStatus(AppController& controller, const AppLocalizations& t);

/// One entry: the section's glyph and name on a pill that is tinted while the pointer is over it and
/// filled while it is the current one.
class NavRailItem : public ButtonBase {
    Q_OBJECT

public:
    NavRailItem(NavSection section, const QString& label, std::function<void()> onTap,
                QWidget* parent = nullptr);

    NavSection section() const { return section_; }
    void setSelected(bool selected);
    bool selected() const { return isChecked(); }
    bool hovered() const { return hovered_; }
    /// Up and Down move to the neighbouring entry.
    std::function<void(int step)> onArrow;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NavSection section_;
    std::function<void()> onTap_;
    bool hovered_ = false;
    Transition hover_;
    Transition selected_;
};

class SectionRail : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 200;

    SectionRail(AppController& controller, NavSection current,
                const std::function<void(NavSection)>& onSelect, QWidget* parent = nullptr);

    void setCurrentSection(NavSection section);
    /// Reads the controller's state again.
    void refresh();

    NavRailItem* item(NavSection section) const;
    const std::vector<NavRailItem*>& items() const { return items_; }
    Text* statusText() const { return status_; }
    VoiceOrb* orb() const { return orb_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void step(NavRailItem* from, int delta);

    AppController& controller_;
    VoiceOrb* orb_;
    Text* status_;
    std::vector<NavRailItem*> items_;
};

} // namespace tovrin
