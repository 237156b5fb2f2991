#!/usr/bin/python3
"""Automation over D-Bus on a real corpus: builds an index of it through a
server, then times a SearchFor and the walk of its first 5,000 results
(setToStart/setToNext with getPath and getRank for each), on a private
session bus. The walk is timed twice: call by call, as a plain script does
(three round trips a file), and pipelined, sending the calls for a batch of
files before reading their replies (the bus keeps the order of one
connection's calls). The processor time of the client, the server and the bus
daemon shows where the time goes; a D-Bus Ping of the server gives the cost of
a round trip that runs none of the server's code.
    bench/automation_bench.py CORPUS [PROGRAM]
PROGRAM defaults to build/app/Tovrin; CORPUS comes from bench/fetch_corpus.sh."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WALK = 5000


def outer(corpus, program):
    base = tempfile.mkdtemp(prefix='tovrin_automation_bench_')
    services = os.path.join(base, 'share', 'dbus-1', 'services')
    os.makedirs(services)
    with open(os.path.join(services, 'com.saltfen.Tovrin.service'), 'w') as f:
        f.write('[D-BUS Service]\nName=com.saltfen.Tovrin\nExec=%s -Automation\n' % program)
    env = dict(os.environ, XDG_DATA_DIRS=os.path.join(base, 'share'),
               QT_QPA_PLATFORM='offscreen', TOVRIN_BENCH_INNER=base)
    for var, sub in (('XDG_CONFIG_HOME', 'config'), ('XDG_DATA_HOME', 'data'),
                     ('XDG_CACHE_HOME', 'cache')):
        os.makedirs(os.path.join(base, sub))
        env[var] = os.path.join(base, sub)
    env['TOVRIN_USER_SETTINGS'] = os.path.join(base, 'user.reg')
    env['TOVRIN_MACHINE_SETTINGS'] = os.path.join(base, 'machine.reg')
    try:
        return subprocess.call(['dbus-run-session', '--', sys.executable, __file__, corpus],
                               env=env)
    finally:
        shutil.rmtree(base, ignore_errors=True)


RESULTS = 'com.saltfen.Tovrin.Results'
BATCH = 500


def cpu_seconds(pid):
    fields = open('/proc/%d/stat' % pid).read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def timed(label, walk, pids, calls):
    """Runs walk() and prints its time, per call, and the processor time of
    the client, the server and the bus daemon."""
    before = [cpu_seconds(pid) for pid in pids]
    client = time.process_time()
    start = time.perf_counter()
    walk()
    wall = time.perf_counter() - start
    client = time.process_time() - client
    server, daemon = (cpu_seconds(pid) - b for pid, b in zip(pids, before))
    print('  %-22s %.3f s (%3.0f us a call); cpu: client %.2f, server %.2f, bus %.2f s' %
          (label, wall, wall / calls * 1e6, client, server, daemon))


def walk_by_call(results, count):
    paths = []
    more = results.setToStart()
    while more and len(paths) < count:
        paths.append((str(results.getPath()), int(results.getRank())))
        more = results.setToNext()
    return paths


def walk_pipelined(bus, server, path, count):
    """The same walk with the calls for BATCH files sent before their replies
    are read; count must not exceed getCount, so that every setToNext moves."""
    import dbus.lowlevel
    paths = []
    for first in range(0, count, BATCH):
        replies = []
        pending = []
        for n in range(first, min(first + BATCH, count)):
            for member in ('setToStart' if n == 0 else 'setToNext', 'getPath', 'getRank'):
                call = dbus.lowlevel.MethodCallMessage(server, path, RESULTS, member)
                pending.append(bus.send_message_with_reply(
                    call, lambda reply: replies.append(reply.get_args_list()[0]), -1,
                    require_main_loop=False))
        for p in pending:
            p.block()
        paths.extend((str(replies[i + 1]), int(replies[i + 2])) for i in range(0, len(replies), 3))
    return paths


def inner(corpus):
    import dbus
    bus = dbus.SessionBus()
    print('load average at start: %.2f %.2f %.2f' % os.getloadavg())
    broker = dbus.Interface(bus.get_object('com.saltfen.Tovrin', '/com/saltfen/Tovrin'),
                            'com.saltfen.Tovrin.Broker')
    server, path = broker.CreateFileIndex(dbus.UInt32(0), timeout=60)
    index = dbus.Interface(bus.get_object(server, path), 'com.saltfen.Tovrin.FileIndex')
    index.ClearIncludes()
    index.AddInclude(os.path.abspath(corpus).rstrip('/') + '/*')
    start = time.perf_counter()
    if not index.Build(-1, timeout=3600):
        print(index.GetMessages())
        return 1
    print('build over D-Bus: %.1f s, %d files' % (time.perf_counter() - start,
                                                  index.GetNumberOfFiles()))
    daemon = dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                            'org.freedesktop.DBus')
    pids = (int(daemon.GetConnectionUnixProcessID(server)),
            int(daemon.GetConnectionUnixProcessID('org.freedesktop.DBus')))
    for query in ('the', 'kernel', ''):
        start = time.perf_counter()
        results_path = index.SearchFor(query)
        searched = time.perf_counter() - start
        obj = bus.get_object(server, results_path, introspect=False)
        results = dbus.Interface(obj, RESULTS)
        count = int(results.getCount())
        walked = min(count, WALK)
        print('SearchFor(%r): %d results in %.3f s; walk of %d:' % (query, count, searched,
                                                                    walked))
        if not walked:
            continue
        calls = 3 * walked
        by_call = []
        pipelined = []
        timed('call by call', lambda: by_call.extend(walk_by_call(results, walked)), pids,
              calls)
        timed('pipelined', lambda: pipelined.extend(
            walk_pipelined(bus, server, results_path, walked)), pids, calls)
        if pipelined != by_call:
            print('the pipelined walk differs from the walk call by call')
            return 1
        peer = dbus.Interface(obj, 'org.freedesktop.DBus.Peer')
        timed('as many Pings', lambda: [peer.Ping() for _ in range(calls)], pids, calls)
    print('load average at end: %.2f %.2f %.2f' % os.getloadavg())
    return 0


if __name__ == '__main__':
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    if os.environ.get('TOVRIN_BENCH_INNER'):
        sys.exit(inner(sys.argv[1]))
    here = os.path.dirname(os.path.abspath(__file__))
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, '..', 'build', 'app',
                                                                 'Tovrin')
    sys.exit(outer(sys.argv[1], os.path.abspath(program)))
