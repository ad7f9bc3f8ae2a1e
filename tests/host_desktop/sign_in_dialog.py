# A GTK 4 sign-in dialog: its password field, deep in nested boxes, has the focus when the window opens.
import gi

gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402


def show(application):
    window = Gtk.ApplicationWindow(application=application, title="Sign in")
    outer = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
    form = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=6)
    row = Gtk.Box(orientation=Gtk.Orientation.HORIZONTAL, spacing=6)
    password = Gtk.PasswordEntry()
    row.append(Gtk.Label(label="Password"))
    row.append(password)
    form.append(Gtk.Entry())
    form.append(row)
    outer.append(form)
    window.set_child(outer)
    window.set_focus(password)
    window.present()


application = Gtk.Application(application_id="org.example.SignIn")
application.connect("activate", show)
application.run()
