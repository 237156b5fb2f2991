#!/usr/bin/python3
"""The automation service end to end, from a Python client on a private
session bus: the contract, server processes and their lifetimes, an index
defined, built, saved, reopened and searched, and the walk of its results."""
import os
import subprocess
import sys
import time
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from busfixture import (BROKER, FILE_INDEX, IFACE, PROPS, ROOT, alive, create_index, error_name,
                        iface, pid_of, private_bus, run_under_own_bus, wait_until, write)

BASE = run_under_own_bus()
import dbus  # noqa: E402

BUSY = IFACE + 'Error.Busy'
DENIED = 'org.freedesktop.DBus.Error.AccessDenied'
INVALID = 'org.freedesktop.DBus.Error.InvalidArgs'
STANDARD = {PROPS: ['Get', 'Set', 'GetAll'],
            'org.freedesktop.DBus.Introspectable': ['Introspect'],
            'org.freedesktop.DBus.Peer': ['Ping', 'GetMachineId']}


def members(node_xml, interface):
    """An interface's methods and properties in order, with their arguments."""
    for i in ET.fromstring(node_xml).iter('interface'):
        if i.get('name') == interface:
            out = []
            for m in i:
                if m.tag == 'method':
                    args = [(a.get('name'), a.get('type'), a.get('direction', 'in'))
                            for a in m.iter('arg')]
                    out.append(('method', m.get('name'), args))
                elif m.tag == 'property':
                    out.append(('property', m.get('name'), m.get('type'), m.get('access')))
            return out
    return None


def walk(results):
    paths = []
    if results.setToStart():
        paths.append((str(results.getPath()), int(results.getRank())))
        while results.setToNext():
            paths.append((str(results.getPath()), int(results.getRank())))
    return paths


class Fixture:
    """A small tree of notes, indexed and saved as an index document."""
    tree = os.path.join(BASE, 'notes') + '/'
    doc = os.path.join(BASE, 'notes.Tov')
    files = {
        'alpha.txt': 'the quick brown fox jumps over the lazy dog\n',
        'beta.txt': 'brown bread and quick coffee\nfox news later\n',
        'sub/gamma.html': '<p>Smith Jones met the fox</p>\n',
        'sub/delta.txt': 'fox ' * 300,
        'epsilon.txt': 'we write c# code daily\n',
    }

    @classmethod
    def build(cls, bus, doc):
        for name, text in cls.files.items():
            write(cls.tree + name, text)
        server, index = create_index(bus)
        index.ClearIncludes()
        index.AddInclude(cls.tree + '*')
        index.SetAddedCharacters('#', '')
        assert index.Build(-1, timeout=120)
        assert index.SaveIndex(doc)
        iface(bus, server, ROOT, 'Server').Release(dbus.ObjectPath(FILE_INDEX))


class ContractTest(unittest.TestCase):
    def test_introspection_equals_the_contract(self):
        bus = dbus.SessionBus()
        with open(os.environ['TOVRIN_CONTRACT']) as f:
            contract = f.read()
        name, index = create_index(bus)
        results = index.SearchFor('anything')
        criteria = iface(bus, name, ROOT, 'Server').CreateSearchCriteria()
        objects = [(BROKER, ROOT, 'Broker'), (name, ROOT, 'Server'),
                   (name, FILE_INDEX, 'FileIndex'), (name, results, 'Results'),
                   (name, criteria, 'SearchCriteria')]
        for service, path, kind in objects:
            with self.subTest(kind):
                live = bus.get_object(service, path).Introspect(
                    dbus_interface='org.freedesktop.DBus.Introspectable')
                expected = members(contract, IFACE + kind)
                self.assertTrue(expected)
                self.assertEqual(members(live, IFACE + kind), expected)
                # Clients that marshal by the introspection data need these.
                for standard, methods in STANDARD.items():
                    self.assertEqual([m[1] for m in members(live, standard)], methods, standard)
        folder = bus.get_object(name, '/com/saltfen/Tovrin/SearchCriteria').Introspect(
            dbus_interface='org.freedesktop.DBus.Introspectable')
        self.assertEqual([n.get('name') for n in ET.fromstring(folder).iter('node')][1:],
                         [criteria.rsplit('/', 1)[1]])
        bus.get_object(name, criteria).Ping(dbus_interface='org.freedesktop.DBus.Peer')
        self.assertEqual(len(members(contract, IFACE + 'FileIndex')), 39)
        self.assertEqual(len(members(contract, IFACE + 'Results')), 8)
        self.assertEqual(len(members(contract, IFACE + 'SearchCriteria')), 9)


class LifetimeTest(unittest.TestCase):
    def test_each_index_gets_its_own_process(self):
        bus = dbus.SessionBus()
        first, _ = create_index(bus)
        second, _ = create_index(bus)
        pids = {pid_of(bus, first), pid_of(bus, second), pid_of(bus, BROKER)}
        self.assertEqual(len(pids), 3, 'two servers, apart from the broker')

    def test_server_ends_when_its_client_leaves(self):
        client = private_bus()
        name, index = create_index(client)
        index.AddInclude('/nowhere')
        pid = pid_of(dbus.SessionBus(), name)
        self.assertTrue(alive(pid))
        client.close()
        self.assertTrue(wait_until(lambda: not alive(pid), 2.0), 'gone within 2 s')

    def test_unbound_server_ends_after_its_idle_time(self):
        bus = dbus.SessionBus()
        name, index = create_index(bus, idle=1)
        pid = pid_of(bus, name)
        # Calls keep it alive; any connection may make them.
        for _ in range(4):
            time.sleep(0.4)
            other = private_bus()
            iface(other, name, FILE_INDEX, 'FileIndex').GetNumberOfFiles()
            other.close()
        self.assertTrue(alive(pid))
        started = time.monotonic()
        self.assertTrue(wait_until(lambda: not alive(pid), 4.0))
        self.assertGreater(time.monotonic() - started, 0.5)

    def test_relative_paths_mean_the_callers_folder(self):
        folder = os.path.join(BASE, 'caller')
        os.makedirs(folder, exist_ok=True)
        write(os.path.join(folder, 'here', 'one.txt'), 'relative words\n')
        before = os.getcwd()
        os.chdir(folder)
        try:
            name, index = create_index(dbus.SessionBus())
        finally:
            os.chdir(before)
        index.ClearIncludes()
        index.AddInclude('here/*')
        self.assertTrue(index.Build(-1, timeout=120))
        self.assertTrue(index.SaveIndex('caller.Tov'))
        self.assertTrue(os.path.isfile(os.path.join(folder, 'caller.Tov')))
        results = iface(dbus.SessionBus(), name, index.SearchFor('relative'), 'Results')
        self.assertEqual([p for p, _ in walk(results)],
                         [os.path.join(folder, 'here', 'one.txt')])

    def test_release_ends_the_server_and_objects_go(self):
        bus = dbus.SessionBus()
        name, index = create_index(bus)
        server = iface(bus, name, ROOT, 'Server')
        criteria = server.CreateSearchCriteria()
        server.Release(criteria)
        self.assertEqual(error_name(server.Release, criteria),
                         'org.freedesktop.DBus.Error.UnknownObject')
        pid = pid_of(bus, name)
        server.Release(dbus.ObjectPath(FILE_INDEX))
        self.assertTrue(wait_until(lambda: not alive(pid), 2.0))

    def test_a_shown_window_keeps_the_server(self):
        client = private_bus()
        name, index = create_index(client)
        server = iface(client, name, ROOT, 'Server')
        pid = pid_of(client, name)
        self.assertTrue(index.ShowWindow())
        self.assertFalse(index.ShowWindow(), 'one window at a time')
        # Quit closes the window; the client still holds the index.
        index.Quit()
        self.assertTrue(wait_until(lambda: index.ShowWindow(), 2.0), 'a new window after close')
        server.Release(dbus.ObjectPath(FILE_INDEX))
        time.sleep(0.5)
        self.assertTrue(alive(pid), 'the window stays with the user')
        self.assertEqual(error_name(index.GetNumberOfFiles),
                         'org.freedesktop.DBus.Error.UnknownObject')
        client.close()
        time.sleep(0.5)
        self.assertTrue(alive(pid), 'also when the client leaves')

    def test_an_open_window_stops_the_idle_time(self):
        bus = dbus.SessionBus()
        name, index = create_index(bus, idle=1)
        pid = pid_of(bus, name)
        self.assertTrue(index.ShowWindow())
        time.sleep(2.0)
        self.assertTrue(alive(pid), 'no idle end while the window is open')
        index.Quit()
        started = time.monotonic()
        self.assertTrue(wait_until(lambda: not alive(pid), 4.0), 'the idle time runs again')
        self.assertGreater(time.monotonic() - started, 0.5)

    def test_without_a_display_no_window_opens(self):
        # A bus of its own whose programs find no display and were asked for
        # no platform: a window nobody can see or close would keep the server.
        env = {k: v for k, v in os.environ.items()
               if k not in ('QT_QPA_PLATFORM', 'DISPLAY', 'WAYLAND_DISPLAY')}
        script = ('import sys, dbus; sys.path.insert(0, %r); from busfixture import create_index; '
                  'print(bool(create_index(dbus.SessionBus())[1].ShowWindow()))'
                  % os.path.dirname(os.path.abspath(__file__)))
        run = subprocess.run(['dbus-run-session', '--', sys.executable, '-c', script], env=env,
                             capture_output=True, text=True, timeout=60)
        self.assertEqual(run.stdout.strip(), 'False', run.stderr)

    def test_objects_refuse_other_connections(self):
        bus = dbus.SessionBus()
        name, index = create_index(bus)
        results = index.SearchFor('x')
        criteria = iface(bus, name, ROOT, 'Server').CreateSearchCriteria()
        other = private_bus()
        calls = [
            iface(other, name, FILE_INDEX, 'FileIndex').GetNumberOfFiles,
            iface(other, name, results, 'Results').getCount,
            iface(other, name, ROOT, 'Server').CreateSearchCriteria,
            lambda: other.get_object(name, criteria, introspect=False).Set(
                IFACE + 'SearchCriteria', 'FileName', 'x', dbus_interface=PROPS, signature='ssv'),
        ]
        for call in calls:
            self.assertEqual(error_name(call), DENIED)
        other.close()
        self.assertEqual(index.GetNumberOfFiles(), 0, 'the owner is still served')

    def test_broker_takes_registrations_only_from_its_servers(self):
        broker = iface(dbus.SessionBus(), BROKER, ROOT, 'Broker')
        self.assertEqual(error_name(broker.RegisterServer, 'guessed'), DENIED)


class IndexTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bus = dbus.SessionBus()
        Fixture.build(cls.bus, Fixture.doc)
        cls.name, cls.index = create_index(cls.bus)
        assert cls.index.OpenIndex(Fixture.doc)

    def setUp(self):
        self.index.ClearMessages()

    def criteria(self, **values):
        """Set as a Python user sets them: plain values, no signatures, the
        bindings marshalling by the object's introspection data."""
        path = iface(self.bus, self.name, ROOT, 'Server').CreateSearchCriteria()
        props = dbus.Interface(self.bus.get_object(self.name, path), PROPS)
        for key, value in values.items():
            props.Set(IFACE + 'SearchCriteria', key, value)
        return path

    def results(self, path):
        return iface(self.bus, self.name, path, 'Results')

    def test_searches_with_and_without_criteria(self):
        t = Fixture.tree
        cases = [
            ('fox', {}, {'alpha.txt': 0, 'beta.txt': 0, 'sub/gamma.html': 0, 'sub/delta.txt': 255}),
            ('FOX', {'FileName': '*.txt'}, {'alpha.txt': 0, 'beta.txt': 0, 'sub/delta.txt': 255}),
            ('fox', {'FolderName': '*/sub/'}, {'sub/gamma.html': 0, 'sub/delta.txt': 255}),
            ('fox', {'MinSize': 1000}, {'sub/delta.txt': 255}),
            ('quick & brown', {}, {'alpha.txt': 1, 'beta.txt': 1}),
            ('brown ^ bread', {}, {'alpha.txt': 0}),
            ('smyth', {'Soundex': True}, {'sub/gamma.html': 0}),
            ('smyth', {}, {}),
            ('"quick brown"', {}, {'alpha.txt': 1, 'beta.txt': 1}),
        ]
        for query, values, expected in cases:
            with self.subTest(query=query, criteria=values):
                if values:
                    path = self.index.SearchForEx(query, self.criteria(**values))
                else:
                    path = self.index.SearchFor(query)
                results = self.results(path)
                found = dict(walk(results))
                self.assertEqual(found, {t + k: v for k, v in expected.items()})
                self.assertEqual(results.getCount(), len(expected))
        self.assertEqual(self.index.GetMessages(), '')

    def test_walk_ends_and_keeps_the_last_file(self):
        results = self.results(self.index.SearchFor('lazy'))
        self.assertFalse(results.setToNext(), 'nothing before setToStart')
        self.assertEqual(results.getPath(), '')
        self.assertTrue(results.setToStart())
        self.assertFalse(results.setToNext())
        self.assertEqual(results.getPath(), Fixture.tree + 'alpha.txt')
        self.assertGreater(results.getModifiedDate(), 40000.0)
        empty = self.results(self.index.SearchFor('nothinglikeit'))
        self.assertEqual((empty.getCount(), empty.setToStart(), empty.getPath()), (0, False, ''))

    def test_contents_with_and_without_outline(self):
        results = self.results(self.index.SearchFor('news'))
        self.assertTrue(results.setToStart())
        self.assertEqual(results.getContents(False, 1000), Fixture.files['beta.txt'])
        self.assertEqual(results.getContents(True, 1000), 'fox news later\n')
        self.assertEqual(results.getContents(False, 10), 'brown brea')
        self.assertEqual(results.getContents(False, 0), '')
        html = self.results(self.index.SearchFor('jones'))
        self.assertTrue(html.setToStart())
        self.assertEqual(html.getContents(False, 1000), '\nSmith Jones met the fox\n',
                         'markup hidden (a paragraph breaks the line)')

    def test_near_test_of_quoted_phrases(self):
        cases = [
            ('"quick brown"', None, {'alpha.txt': True, 'beta.txt': False}),
            ('quick brown', None, {'alpha.txt': True, 'beta.txt': True}),
            ('"smyth jones"', {'Soundex': True}, {'sub/gamma.html': True}),
            ('"c# code"', None, {'epsilon.txt': True}),
        ]
        for query, values, expected in cases:
            with self.subTest(query=query):
                if values:
                    path = self.index.SearchForEx(query, self.criteria(**values))
                else:
                    path = self.index.SearchFor(query)
                results = self.results(path)
                near = {}
                more = results.setToStart()
                while more:
                    near[str(results.getPath())[len(Fixture.tree):]] = bool(results.isNearOK())
                    more = results.setToNext()
                self.assertEqual(near, expected)

    def test_refused_queries_and_foreign_criteria(self):
        results = self.results(self.index.SearchFor('fox)'))
        self.assertEqual(results.getCount(), 0)
        self.assertTrue(self.index.GetMessages().endswith('Unexpected right parenthesis!\n'))
        self.index.ClearMessages()
        other_name, _ = create_index(self.bus)
        foreign = iface(self.bus, other_name, ROOT, 'Server').CreateSearchCriteria()
        for path in (foreign, '/com/saltfen/Tovrin/SearchCriteria/1', FILE_INDEX):
            with self.subTest(path=path):
                results = self.results(self.index.SearchForEx('fox', dbus.ObjectPath(path)))
                self.assertEqual(results.getCount(), 0)
        self.assertEqual(self.index.GetMessages(), '')

    def test_options_and_lists(self):
        name, index = create_index(self.bus)
        index.ClearIncludes()
        index.AddInclude('/a\t/b\n/a')
        self.assertEqual([index.GetInclude(n) for n in (-5, 0, 1, 2, 3)],
                         ['/a', '/a', '/a', '/b', ''])
        index.RemoveInclude('/a')
        self.assertEqual(index.GetInclude(1), '/b')
        for n, expected in ((2, None), (3, INVALID), (-1, INVALID)):
            self.assertEqual(error_name(index.SetNumberHandling, dbus.Int16(n)), expected)
        self.assertEqual(index.GetNumberHandling(), 2, 'a refused value changes nothing')
        self.assertEqual(error_name(index.SetInternational, dbus.UInt32(0x80)), INVALID)
        index.SetInternational(dbus.UInt32(0x12))
        self.assertEqual(index.GetInternational(), 0x12)
        index.SetAddedCharacters('é#', '-')
        self.assertEqual((index.GetAddedCharacters(), index.GetAddedTrailing()), ('é#', '-'))
        self.assertFalse(index.ChangeDrive(dbus.Int16(3)))
        self.assertTrue(index.SetZipEncrypt('', 'Secret', True, False, True))
        self.assertEqual(index.GetZipEncryptFlags(), 5)
        self.assertFalse(index.SetZipEncrypt('secret', '', False, False, False))
        self.assertEqual(index.GetZipEncryptFlags(), 5, 'a wrong password changes nothing')
        self.assertTrue(index.SetZipEncrypt('Secret', '', False, False, False))
        index.AddMessage('hello')
        self.assertEqual(index.GetMessages(), 'hello\n')
        crit = iface(self.bus, name, ROOT, 'Server').CreateSearchCriteria()
        props = dbus.Interface(self.bus.get_object(name, crit, introspect=False), PROPS)
        props.Set(IFACE + 'SearchCriteria', 'FolderName', 'docs', signature='ssv')
        props.Set(IFACE + 'SearchCriteria', 'Attributes', dbus.Int32(0x10000002), signature='ssv')
        props.Set(IFACE + 'SearchCriteria', 'Soundex', True, signature='ssv')
        self.assertEqual(props.Get(IFACE + 'SearchCriteria', 'FolderName'), 'docs',
                         'written as it is')
        self.assertEqual(props.Get(IFACE + 'SearchCriteria', 'Attributes'), 0x10000002)
        self.assertEqual(error_name(lambda: props.Set(IFACE + 'SearchCriteria', 'MinSize', 'big', signature='ssv')), INVALID)
        self.assertEqual(error_name(props.Get, IFACE + 'SearchCriteria', 'Colour'),
                         'org.freedesktop.DBus.Error.UnknownProperty')
        self.assertEqual(len(props.GetAll(IFACE + 'SearchCriteria')), 9)
        self.assertEqual(len(props.GetAll('')), 9, 'an empty interface name stands for any')

    def test_criteria_take_numbers_as_a_python_user_writes_them(self):
        """Set without signatures, marshalled by introspection: a number of
        another width is taken where it fits; the wrong kind or a value out of
        range is refused and changes nothing."""
        bus = dbus.SessionBus()
        name, _ = create_index(bus)
        crit = iface(bus, name, ROOT, 'Server').CreateSearchCriteria()
        props = dbus.Interface(bus.get_object(name, crit), PROPS)
        cases = [
            ('OnOrBefore', 45000, 45000.0),
            ('OnOrAfter', dbus.UInt16(7), 7.0),
            ('Reverse', 1, True),
            ('Soundex', dbus.Byte(0), False),
            ('MinSize', 1000.0, 1000),
            ('MaxSize', dbus.Int64(-5), -5),
            ('Attributes', dbus.UInt32(0x90000002), -0x6ffffffe),
            ('MinSize', dbus.Int64(2 ** 31), None),
            ('MinSize', 2.5, None),
            ('MaxSize', True, None),
            ('Attributes', dbus.Int64(2 ** 32), None),
            ('OnOrBefore', float('nan'), None),
            ('OnOrBefore', '2026-12-16', None),
            ('FileName', 5, None),
        ]
        for prop, value, stored in cases:
            with self.subTest(prop=prop, value=value):
                before = props.Get(IFACE + 'SearchCriteria', prop)
                error = error_name(props.Set, IFACE + 'SearchCriteria', prop, value)
                if stored is None:
                    self.assertEqual(error, INVALID)
                    self.assertEqual(props.Get(IFACE + 'SearchCriteria', prop), before)
                else:
                    self.assertIsNone(error)
                    self.assertEqual(props.Get(IFACE + 'SearchCriteria', prop), stored)


class WorkerTest(unittest.TestCase):
    """Builds that take a while: a folder of many small files."""

    @classmethod
    def setUpClass(cls):
        cls.bulk = os.path.join(BASE, 'bulk') + '/'
        for i in range(4000):
            write('%sf%04d.txt' % (cls.bulk, i), 'word%d common text here\n' % i)

    def test_calls_during_a_build_are_busy(self):
        bus = dbus.SessionBus()
        _, index = create_index(bus)
        index.ClearIncludes()
        index.AddInclude(self.bulk + '*')
        self.assertTrue(index.Build(0), 'started; answers at once')
        self.assertEqual(error_name(index.GetNumberOfFiles), BUSY)
        self.assertEqual(error_name(index.SearchFor, 'common'), BUSY)
        self.assertFalse(index.Build(-1), 'a second build is refused')
        self.assertEqual(index.GetMessages(), '', 'the log stays readable')
        self.assertTrue(wait_until(lambda: error_name(index.GetNumberOfFiles) is None, 120))
        self.assertGreater(index.GetNumberOfFiles(), 4000)

    def test_build_waits_and_old_results_go_stale(self):
        bus = dbus.SessionBus()
        name, index = create_index(bus)
        index.ClearIncludes()
        index.AddInclude(self.bulk + '*')
        self.assertFalse(index.Build(1), 'the wait ends before the build')
        self.assertTrue(wait_until(lambda: error_name(index.GetNumberOfFiles) is None, 120))
        results = iface(bus, name, index.SearchFor('common'), 'Results')
        self.assertEqual(results.getCount(), 4000)
        self.assertTrue(index.Update(-1, timeout=120))
        self.assertEqual(results.getCount(), 0, 'the records it named are gone')
        self.assertFalse(results.setToStart())
        self.assertEqual(results.getPath(), '')


class FaultTest(unittest.TestCase):
    def test_save_replaces_the_document_and_locks_it_again(self):
        bus = dbus.SessionBus()
        doc = os.path.join(BASE, 'saved.Tov')
        Fixture.build(bus, doc)
        _, index = create_index(bus)
        self.assertTrue(index.OpenIndex(doc))
        old = doc + '.old'
        os.link(doc, old)
        with open(old, 'rb') as f:
            before = f.read()
        index.AddExclude('/never')
        self.assertTrue(index.SaveIndex(doc))
        with open(old, 'rb') as f:
            self.assertEqual(f.read(), before, 'the old file was replaced, not rewritten')
        self.assertNotEqual(os.stat(old).st_ino, os.stat(doc).st_ino)
        _, other = create_index(bus)
        self.assertTrue(other.OpenIndex(doc))
        self.assertFalse(other.SaveIndex(doc), 'the first server holds its lock')
        self.assertIn('another program is using it', other.GetMessages())

    def test_a_failed_build_answers_false_and_logs_why(self):
        bus = dbus.SessionBus()
        _, index = create_index(bus)
        tree = os.path.join(BASE, 'failing') + '/'
        write(tree + 'a.txt', 'alpha beta')
        index.ClearIncludes()
        index.AddInclude(tree + '*')
        # The temporary folder of the build's stores is a file now.
        tmp = os.path.join(os.environ['XDG_CACHE_HOME'], 'tovrin', 'tmp')
        os.rename(tmp, tmp + '.away')
        write(tmp, 'not a folder')
        try:
            self.assertFalse(index.Build(-1, timeout=60))
        finally:
            os.remove(tmp)
            os.rename(tmp + '.away', tmp)
        self.assertIn('Indexing aborted!', index.GetMessages())
        self.assertTrue(index.Build(-1, timeout=60))

    def test_a_reply_too_long_for_the_bus_is_refused_and_the_server_stays(self):
        # The bus drops a connection that sends a message of more than 128 MiB.
        _, index = create_index(dbus.SessionBus())
        chunk = 'm' * (25 << 20)
        for _ in range(3):
            index.AddMessage(chunk, timeout=60)
        self.assertEqual(error_name(lambda: index.GetMessages(timeout=60)), IFACE + 'Error.Failed')
        index.ClearMessages()
        self.assertEqual(index.GetMessages(), '')

    def test_a_name_that_is_not_utf8_travels_marked_and_still_reads(self):
        bus = dbus.SessionBus()
        tree = os.path.join(BASE, 'latin1') + '/'
        os.makedirs(tree)
        with open(os.fsencode(tree) + b'caf\xe9.txt', 'w') as f:
            f.write('espresso doppio\n')
        name, index = create_index(bus)
        index.ClearIncludes()
        index.AddInclude(tree + '*')
        self.assertTrue(index.Build(-1))
        results = iface(bus, name, index.SearchFor('"espresso doppio"'), 'Results')
        self.assertTrue(results.setToStart())
        self.assertEqual(str(results.getPath()), tree + 'caf\ufffd.txt')
        # The server keeps the bytes: the file itself is still read.
        self.assertTrue(results.isNearOK())
        self.assertEqual(str(results.getContents(False, 100)), 'espresso doppio\n')

    def test_records_marked_deleted_are_left_out(self):
        bus = dbus.SessionBus()
        tree = os.path.join(BASE, 'shrinking') + '/'
        for n in ('a', 'b', 'c'):
            write(tree + n + '.txt', 'zebra quagga')
        name, index = create_index(bus)
        index.ClearIncludes()
        index.AddInclude(tree + '*')
        self.assertTrue(index.Build(-1))
        self.assertTrue(index.SaveIndex(os.path.join(BASE, 'shrinking.Tov')))
        os.remove(tree + 'b.txt')
        self.assertTrue(index.Update(-1))
        for query in ('zebra', ''):
            with self.subTest(query=query):
                results = iface(bus, name, index.SearchFor(query), 'Results')
                paths = [p for p, _ in walk(results)]
                self.assertEqual(len(paths), results.getCount())
                self.assertNotIn(tree + 'b.txt', paths)
                self.assertIn(tree + 'a.txt', paths)
                self.assertTrue(all(p.startswith(tree) for p in paths))


if __name__ == '__main__':
    unittest.main(verbosity=2)
