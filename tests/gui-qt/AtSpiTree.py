"""The windows' program as a screen reader sees it: started on a display and
a session bus of the test's own, its accessible tree read through AT-SPI
(pyatspi), the tree that Orca reads. Checks the roles, names, descriptions,
states, texts and labelled-by relations of both windows (the folder list as a
tree, the drive chooser's shown drive as its text), and the focus events
that announce a folder opened with the keys; the folder selection window
is opened by pressing "Wybierz" through its AT-SPI action.

Usage: AtSpiTree.py PROGRAM   (run inside a display and a session bus)
Exit status 0 when everything matches, 1 with the differences otherwise."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PATIENCE = 60  # seconds for the program and its windows to appear

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append("%s: %r, expected %r" % (what, actual, expected))


def wait_for(find):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def program_application(pid):
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.get_process_id() == pid:
            return application
    return None


def frame(application, name):
    """The frame `name` once it shows: a window made before its first showing
    is on the bus already, its controls not yet filled."""
    for child in application:
        if (child is not None and child.getRoleName() == "frame" and child.name == name
                and child.getState().contains(pyatspi.STATE_SHOWING)):
            return child
    return None


def controls(window):
    return [child for child in window if child is not None]


def control(window, role, name):
    matches = [c for c in controls(window) if c.getRoleName() == role and c.name == name]
    check("%s %r in %r (count)" % (role, name, window.name), len(matches), 1)
    return matches[0] if matches else None


def labelled_by(accessible):
    names = []
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def states(accessible):
    return accessible.getState()


def check_labelled(window, role, name, label):
    accessible = control(window, role, name)
    if accessible is not None:
        check("%r labelled by" % name, labelled_by(accessible), [label])
    return accessible


def check_main_window(window):
    for name in ("Konwertuj", "Koniec", "Wybierz"):
        control(window, "push button", name)
    field = check_labelled(window, "text", "Pliki źródłowe", "Pliki źródłowe")
    if field is not None:
        check("path field read-only", states(field).contains(pyatspi.STATE_READ_ONLY), True)
        check("path field editable", states(field).contains(pyatspi.STATE_EDITABLE), False)
    control(window, "progress bar", "Postęp konwersji")
    versions = [c for c in controls(window) if c.getRoleName() == "label"
                and c.name.startswith("Wersja ")]
    check("version labels", len(versions), 1)
    if versions:
        check("version description", versions[0].description, "Numer wersji programu")


def check_folder_window(window, path):
    check_labelled(window, "text", "Selected Folder", "Selected Folder")
    drive = check_labelled(window, "combo box", "Drive", "Drive:")
    if drive is not None:
        # The drive shown: the volume holding the start-up folder, by its
        # mount point and perhaps a label ("/mnt/x [LABEL]").
        shown = drive.queryText().getText(0, -1)
        mount_point = shown.split(" [")[0]
        check("drive text %r holds %r" % (shown, path),
              mount_point != "" and (path + "/").startswith(mount_point.rstrip("/") + "/"),
              True)
    files = check_labelled(window, "list", "Files", "Files:")
    if files is not None:
        check("files description", files.description, "1 file")
    for name in ("Select", "Abort"):
        control(window, "push button", name)
    folders = check_labelled(window, "tree", "Folders", "Folders:")
    if folders is None:
        return
    items = [item for item in folders if item is not None]
    deepest = len(items)
    check("folder items", [item.name for item in items][-3:], ["home", "tester", "logs"])
    parts = [part for part in path.split("/") if part]
    for level, item in enumerate(items[:len(parts) + 1], start=1):
        check("level of %r" % item.name, item.description, "level %d of %d" % (level, deepest))
    check("level of 'logs'", items[-1].description, "level %d of %d" % (deepest, deepest))
    for item in items:
        expanded = item.name != "logs"
        # Qt's bridge passes a tree item on as a table cell, as for its
        # own tree views, which Orca reads as the items of a tree.
        check("role of %r" % item.name, item.getRoleName(), "table cell")
        check("%r expandable" % item.name, states(item).contains(pyatspi.STATE_EXPANDABLE), True)
        check("%r expanded" % item.name, states(item).contains(pyatspi.STATE_EXPANDED), expanded)
        check("%r collapsed" % item.name, states(item).contains(pyatspi.STATE_COLLAPSED),
              not expanded)


KEY_DOWN = 0xff54    # X keysyms, pressed through AT-SPI as a screen reader's
KEY_RETURN = 0xff0d  # user presses them


def focus_events_after(keysym):
    """The focus events (name, expanded, object) that pressing `keysym` on
    the focused control brings, pumped from the accessibility bus."""
    events = []

    def on_focus(event):
        if event.detail1:
            source = event.source
            events.append((source.name, states(source).contains(pyatspi.STATE_EXPANDED),
                           source.path))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    context = GLib.MainContext.default()
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and not events:
        context.iteration(False)
        time.sleep(0.01)
    # A moment more for any event that follows the first.
    for _ in range(20):
        context.iteration(False)
        time.sleep(0.01)
    pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    return events


def check_opening_is_announced(window):
    """Down highlights "logs", Enter opens it: the focus lands on a new
    object, the open "logs", which a screen reader announces; the file list
    says what it now holds."""
    highlighted = focus_events_after(KEY_DOWN)
    check("focus after Down", [(name, expanded) for name, expanded, _ in highlighted],
          [("logs", False)])
    opened = focus_events_after(KEY_RETURN)
    check("focus after Enter", [(name, expanded) for name, expanded, _ in opened],
          [("logs", True)])
    if highlighted and opened:
        check("focus after Enter on a new object", opened[-1][2] != highlighted[-1][2], True)
    files = control(window, "list", "Files")
    if files is not None:
        check("files description after opening 'logs'", files.description, "2 files")


def main():
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as root:
        start = os.path.join(os.path.realpath(root), "home", "tester")
        os.makedirs(os.path.join(start, "logs"))
        open(os.path.join(start, "sp9xyz.cbr"), "w").close()
        for name in ("a.cbr", "b.log"):
            open(os.path.join(start, "logs", name), "w").close()
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        environment.pop("QT_QPA_PLATFORM", None)
        child = subprocess.Popen([program], cwd=start, env=environment)
        try:
            application = wait_for(lambda: program_application(child.pid))
            if application is None:
                print("AtSpiTree.py: the program never showed on the accessibility bus")
                return 1
            main_window = wait_for(lambda: frame(application, "Razidediz UNIX -> DOS"))
            if main_window is None:
                print("AtSpiTree.py: no frame 'Razidediz UNIX -> DOS'")
                return 1
            check_main_window(main_window)
            choose = control(main_window, "push button", "Wybierz")
            if choose is not None:
                choose.queryAction().doAction(0)
                folder_window = wait_for(
                    lambda: frame(application, "Folder or single file selection"))
                if folder_window is None:
                    failures.append("no frame 'Folder or single file selection' after Wybierz")
                else:
                    check_folder_window(folder_window, start)
                    check_opening_is_announced(folder_window)
        finally:
            child.kill()
            child.wait()
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
