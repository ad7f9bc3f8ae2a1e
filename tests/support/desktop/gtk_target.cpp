// A GTK 3 program to dictate into.
#include "tests/support/desktop/target_protocol.h"
#include "toolkit/text.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

// After all else, since Xlib's macros take common names.
#include <gdk/gdkx.h>

using namespace tovrin;

namespace {

// GtkTextBuffer offsets count characters, while QString counts UTF-16 units, so the lengths go
// through codePointCount. With one emoji such as U+1F600 as `before`, size() is 2 but the
// selection must start at offset 1.
void setText(GtkTextBuffer* buffer, const QString& before, const QString& selected, const QString& after) {
    // This emits "changed", and so a report that does not count the command yet. The iterators are
    // taken afterwards, since new text makes older ones invalid.
    gtk_text_buffer_set_text(buffer, qUtf8Printable(before + selected + after), -1);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, int(codePointCount(before)));
    gtk_text_buffer_get_iter_at_offset(buffer, &end, int(codePointCount(before + selected)));
    // The insertion point goes to the end and the other bound to the start. With nothing selected
    // both meet, which leaves a plain cursor.
    gtk_text_buffer_select_range(buffer, &end, &start);
}

// Serves the buffer and the entries alike, as both have a "text" property. g_object_get hands out
// a copy, which g_autofree releases.
std::string textOf(gpointer bufferOrEntry) {
    g_autofree gchar* text = nullptr;
    g_object_get(bufferOrEntry, "text", &text, nullptr);
    return text;
}

void report(test::TargetProtocol* protocol) {
    protocol->report();
}

gboolean readCommands(int /*descriptor*/, GIOCondition /*condition*/, gpointer protocol) {
    static_cast<test::TargetProtocol*>(protocol)->readCommands();
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 240);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_add(GTK_CONTAINER(window), box);
    std::map<QString, GtkWidget*> fields;
    const auto addField = [&](GtkWidget* field, const char* name) {
        gtk_widget_set_name(field, name);
        gtk_box_pack_start(GTK_BOX(box), field, fields.empty(), true, 0);
        return fields[name] = field;
    };
    GtkTextBuffer* text = gtk_text_view_get_buffer(GTK_TEXT_VIEW(addField(gtk_text_view_new(), "text")));
    GtkWidget* line = addField(gtk_entry_new(), "line");
    GtkWidget* password = addField(gtk_entry_new(), "password");
    gtk_entry_set_visibility(GTK_ENTRY(password), false);
    // Must come before the first report: until the window is realized, it has no X window whose
    // number could be given.
    gtk_widget_show_all(window);

    test::TargetProtocol protocol;
    protocol.focus = [&](const QString& field) { gtk_widget_grab_focus(fields.at(field)); };
    protocol.setText = std::bind_front(setText, text);
    protocol.state = [&]() -> Json {
        GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
        return {
            {"window", gdk_x11_window_get_xid(gtk_widget_get_window(window))},
            {"active", gtk_window_is_active(GTK_WINDOW(window)) != 0},
            {"focus", focus ? gtk_widget_get_name(focus) : ""},
            {"text", textOf(text)},
            {"line", textOf(line)},
            {"password", textOf(password)},
        };
    };

    const std::pair<gpointer, const char*> changes[] = {
        {window, "notify::is-active"}, {window, "set-focus"}, {text, "changed"}, {line, "changed"},
        {password, "changed"},
    };
    // Swapping puts the protocol first, so one handler fits signals of different signatures.
    // Running late matters for "set-focus", whose default handler is what moves the focus.
    for (const auto& [source, signal] : changes)
        g_signal_connect_data(source, signal, G_CALLBACK(report), &protocol, nullptr,
                              GConnectFlags(G_CONNECT_SWAPPED | G_CONNECT_AFTER));
    g_unix_fd_add(STDIN_FILENO, GIOCondition(G_IO_IN | G_IO_HUP), readCommands, &protocol);
    // Gives the starter the window's number, which it awaits before its first command.
    protocol.report();
    gtk_main();
}
