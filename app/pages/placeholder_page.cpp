/*
 * Fills a page with a scaffold that holds a title and one empty state; the two derived pages
 * supply their own texts, icon and object name.
 */
#include "app/pages/placeholder_page.h"

#include "app/l10n/localizations.h"
#include "app/ui/empty_state.h"
#include "app/ui/page_scaffold.h"

#include <QBoxLayout>

namespace tovrin {

PlaceholderPage::PlaceholderPage(const QString& title, Icon icon, const QString& message, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PageScaffold(title, {new EmptyState(icon, message)}));
}

// The texts come from the parent's localizations, because the page itself can't be asked before
// its base class is built.
MessagesPage::MessagesPage(QWidget* parent)
    : PlaceholderPage(localizationsOf(parent).agentMessenger(), icons::forum,
                      localizationsOf(parent).messagesNotAvailableDevice(), parent) {
    setObjectName("messages");
}

CallsPage::CallsPage(QWidget* parent)
    : PlaceholderPage(localizationsOf(parent).callLabel(), icons::phoneDisabled,
                      localizationsOf(parent).callsNotAvailableDevice(), parent) {
    setObjectName("calls");
}

} // namespace tovrin
