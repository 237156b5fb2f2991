#!/usr/bin/python3
"""The install into an empty prefix, as a user meets it: the programs, their
data and the desktop's files land where the XDG rules say and name the
installed programs; the installed broker answers a Python client and finds
the installed data; xdg-open of an index document and the desktop entry's
Exec line start the installed Tovrin on it. The script installs, then runs
itself again under a private session bus with its own home and XDG folders
(the install too sees only that home), so the real home is never touched."""
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

_MARK = 'TOVRIN_INSTALL_BASE'
PROGRAMS = ('Tovrin', 'TovrinUtil', 'CDTovrin', 'TovrinNote')
ENTRIES = {'tovrin.desktop': 'Tovrin', 'tovrinnote.desktop': 'TovrinNote',
           'tovrinutil.desktop': 'TovrinUtil'}
INSTANCE = 'com.saltfen.Tovrin.Instance'


def private_environment(base):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(('XDG_', 'DBUS_', 'TOVRIN_', 'DESKTOP_', 'KDE_', 'GNOME_'))
           and k not in ('QT_QPA_PLATFORM', 'BROWSER')}
    for kept in ('TOVRIN_DATA', 'TOVRIN_BUILD_DIR'):
        env[kept] = os.environ[kept]
    home = os.path.join(base, 'home')
    prefix = os.path.join(base, 'prefix')
    env.update({
        'HOME': home,
        'XDG_CONFIG_HOME': os.path.join(home, '.config'),
        'XDG_DATA_HOME': os.path.join(home, '.local', 'share'),
        'XDG_CACHE_HOME': os.path.join(home, '.cache'),
        'XDG_RUNTIME_DIR': os.path.join(base, 'runtime'),
        # The prefix's environment: its programs and its shared data first.
        'XDG_DATA_DIRS': os.path.join(prefix, 'share') + ':/usr/share',
        'XDG_CONFIG_DIRS': os.path.join(prefix, 'etc', 'xdg') + ':/etc/xdg',
        'PATH': os.path.join(prefix, 'bin') + ':' + os.environ.get('PATH', '/usr/bin:/bin'),
        'TOVRIN_USER_SETTINGS': os.path.join(base, 'user.reg'),
        'TOVRIN_MACHINE_SETTINGS': os.path.join(base, 'machine.reg'),
        _MARK: base,
    })
    return env


def install_and_rerun():
    base = tempfile.mkdtemp(prefix='tovrin_install_')
    env = private_environment(base)
    os.makedirs(env['HOME'])
    os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
    try:
        done = subprocess.run(['cmake', '--install', os.environ['TOVRIN_BUILD_DIR'], '--prefix',
                               os.path.join(base, 'prefix')], env=env, capture_output=True,
                              text=True)
        if done.returncode != 0:
            sys.exit('cmake --install failed:\n' + done.stdout + done.stderr)
        status = subprocess.call(['dbus-run-session', '--', sys.executable] + sys.argv, env=env)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    sys.exit(status)


if not os.environ.get(_MARK):
    install_and_rerun()
BASE = os.environ[_MARK]
PREFIX = os.path.join(BASE, 'prefix')
HOME = os.environ['HOME']
import dbus  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'app',
                                'automation', 'tests'))
from busfixture import wait_until  # noqa: E402


def entry_value(path, key):
    with open(path) as f:
        for line in f:
            if line.startswith(key + '='):
                return line[len(key) + 1:].rstrip('\n')
    return None


# The installed Tovrin runs every start with a window or a bus as the
# installed TovrinWindow beside it, in the same process.
WINDOW_PROGRAM = os.path.join(PREFIX, 'bin', 'TovrinWindow')


def exe_of(pid):
    return os.path.realpath('/proc/%d/exe' % pid)


def locked_by(pid, path):
    """Whether the process holds a lock on the file (the open index does)."""
    st = os.stat(path)
    inode = '%02x:%02x:%d' % (os.major(st.st_dev), os.minor(st.st_dev), st.st_ino)
    with open('/proc/locks') as f:
        return any(line.split()[4:6] == [str(pid), inode] for line in f
                   if len(line.split()) > 5)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = dbus.SessionBus()
        cls.daemon = dbus.Interface(cls.bus.get_object('org.freedesktop.DBus',
                                                       '/org/freedesktop/DBus'),
                                    'org.freedesktop.DBus')
        cls.doc = os.path.join(BASE, 'docs', 'x.Tov')

    def test_1_files_land_where_the_desktop_looks(self):
        self.assertEqual(os.listdir(HOME), [], 'the install writes nothing into the home')
        for name in PROGRAMS:
            self.assertTrue(os.access(os.path.join(PREFIX, 'bin', name), os.X_OK), name)
        data = os.environ['TOVRIN_DATA']
        for folder, _, files in os.walk(data):
            for name in files:
                relative = os.path.relpath(os.path.join(folder, name), data)
                self.assertTrue(os.path.isfile(os.path.join(PREFIX, 'share/tovrin', relative)),
                                relative)
        self.assertTrue(os.path.isfile(
            os.path.join(PREFIX, 'share/icons/hicolor/scalable/apps/tovrin.svg')))
        entries = [(os.path.join(PREFIX, 'share/applications', name), program)
                   for name, program in ENTRIES.items()]
        entries.append((os.path.join(PREFIX, 'etc/xdg/autostart/tovrinutil.desktop'),
                        'TovrinUtil'))
        for path, program in entries:
            with self.subTest(entry=path):
                check = subprocess.run(['desktop-file-validate', path], capture_output=True,
                                       text=True)
                self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
                self.assertEqual(shlex.split(entry_value(path, 'Exec'))[0],
                                 os.path.join(PREFIX, 'bin', program))
                self.assertEqual(entry_value(path, 'Icon'), 'tovrin')
        service = os.path.join(PREFIX, 'share/dbus-1/services/com.saltfen.Tovrin.service')
        self.assertEqual(entry_value(service, 'Exec'),
                         os.path.join(PREFIX, 'bin', 'Tovrin') + ' -Automation')
        os.makedirs(os.path.dirname(self.doc), exist_ok=True)
        query = lambda *args: subprocess.run(['xdg-mime', 'query'] + list(args),
                                             capture_output=True, text=True).stdout.strip()
        # As xdg-open and as a file manager (GIO) see them; an index from a
        # medium may be named in capitals.
        gio_type = lambda path: subprocess.run(
            ['gio', 'info', '-a', 'standard::content-type', path], capture_output=True,
            text=True).stdout.rsplit('standard::content-type:', 1)[-1].strip()
        for name in ('probe.Tov', 'probe.tov', 'PROBE.TOV'):
            probe = os.path.join(BASE, name)
            with open(probe, 'wb') as f:
                f.write(b'\x01\x00\xff')
            self.assertEqual(query('filetype', probe), 'application/x-tovrin-index', name)
            self.assertEqual(gio_type(probe), 'application/x-tovrin-index', name)
        self.assertEqual(query('default', 'application/x-tovrin-index'), 'tovrin.desktop')

    def test_2_the_installed_broker_answers_a_python_client(self):
        notes = os.path.join(BASE, 'notes')
        os.makedirs(notes, exist_ok=True)
        with open(os.path.join(notes, 'monday.txt'), 'w') as f:
            f.write('Team meeting at ten\n')
        broker = dbus.Interface(self.bus.get_object('com.saltfen.Tovrin', '/com/saltfen/Tovrin'),
                                'com.saltfen.Tovrin.Broker')
        server, path = broker.CreateFileIndex(0, timeout=60)
        self.assertEqual(exe_of(int(self.daemon.GetConnectionUnixProcessID(server))),
                         WINDOW_PROGRAM)
        index = dbus.Interface(self.bus.get_object(server, path), 'com.saltfen.Tovrin.FileIndex')
        with open(os.path.join(os.environ['TOVRIN_DATA'], 'includelist.txt')) as f:
            first = f.readline().strip()
        self.assertEqual(index.GetInclude(0), first, 'a new index takes the installed list')
        index.ClearIncludes()
        index.AddInclude(notes + '/*')
        self.assertTrue(index.Build(-1, timeout=120), index.GetMessages())
        self.assertTrue(index.SaveIndex(self.doc))
        results = dbus.Interface(self.bus.get_object(server, index.SearchFor('meeting')),
                                 'com.saltfen.Tovrin.Results')
        self.assertEqual(results.getCount(), 1)
        dbus.Interface(self.bus.get_object(server, '/com/saltfen/Tovrin'),
                       'com.saltfen.Tovrin.Server').Release(dbus.ObjectPath(path))

    def test_3_xdg_open_and_the_desktop_entry_start_the_installed_program(self):
        self.assertTrue(os.path.isfile(self.doc), 'the broker test saved it')
        exec_line = entry_value(os.path.join(PREFIX, 'share/applications/tovrin.desktop'), 'Exec')
        starts = [
            ('xdg-open', ['xdg-open', self.doc]),
            ('Exec line', [self.doc if a == '%f' else a for a in shlex.split(exec_line)]),
        ]
        for how, argv in starts:
            with self.subTest(how):
                opener = subprocess.Popen(argv, stdin=subprocess.DEVNULL,
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                pid = None
                try:
                    self.assertTrue(wait_until(lambda: self.daemon.NameHasOwner(INSTANCE), 120),
                                    'no main program came up')
                    pid = int(self.daemon.GetConnectionUnixProcessID(INSTANCE))
                    self.assertEqual(exe_of(pid), WINDOW_PROGRAM)
                    with open('/proc/%d/cmdline' % pid, 'rb') as f:
                        self.assertEqual(f.read().split(b'\0')[1], self.doc.encode())
                    self.assertTrue(wait_until(lambda: locked_by(pid, self.doc), 120),
                                    'the index was not opened')
                finally:
                    if pid:
                        os.kill(pid, signal.SIGKILL)
                        wait_until(lambda: not self.daemon.NameHasOwner(INSTANCE), 60)
                    opener.wait(timeout=60)

    def test_3b_the_installed_program_updates_an_index_in_its_window(self):
        """The update begins in Tovrin, which then loads its window part from
        beside it."""
        self.assertTrue(os.path.isfile(self.doc), 'the broker test saved it')
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
        env['QT_QPA_PLATFORM'] = 'offscreen'
        done = subprocess.run([os.path.join(PREFIX, 'bin', 'Tovrin'), '-2', '-u', self.doc],
                              env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertNotIn('cannot load the window', done.stderr)

    def test_4_the_autostart_entry_lies_where_the_desktop_reads_it(self):
        """/usr/local's entry goes to /etc/xdg/autostart (staged here), and a
        prefix in the home reached through a link to the user's own folder."""
        real_home = os.path.join(BASE, 'realhome')
        linked_home = os.path.join(BASE, 'linkedhome')
        os.makedirs(real_home)
        os.symlink(real_home, linked_home)
        stage = os.path.join(BASE, 'stage')
        cases = [
            ('/usr/local', {'DESTDIR': stage}, os.path.join(stage, 'etc/xdg/autostart'),
             '/usr/local/bin/TovrinUtil'),
            (os.path.join(real_home, '.local'), {'HOME': linked_home},
             os.path.join(real_home, '.config/autostart'),
             os.path.join(real_home, '.local/bin/TovrinUtil')),
        ]
        for prefix, changes, folder, program in cases:
            with self.subTest(prefix=prefix):
                env = {k: v for k, v in os.environ.items() if k != 'XDG_CONFIG_HOME'}
                env.update(changes)
                done = subprocess.run(['cmake', '--install', os.environ['TOVRIN_BUILD_DIR'],
                                       '--prefix', prefix], env=env, capture_output=True,
                                      text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                entry = os.path.join(folder, 'tovrinutil.desktop')
                self.assertTrue(os.path.isfile(entry), done.stdout)
                self.assertEqual(entry_value(entry, 'Exec'), program)


if __name__ == '__main__':
    unittest.main(verbosity=2)
