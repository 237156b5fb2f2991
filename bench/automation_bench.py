#!/usr/bin/python3
"""Automation over D-Bus on a real corpus: builds an index of it through a
server, then times a SearchFor and the walk of its first 5,000 results
(setToStart/setToNext with getPath and getRank for each), on a private
session bus.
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


def inner(corpus):
    import dbus
    bus = dbus.SessionBus()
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
    for query in ('the', 'kernel', ''):
        start = time.perf_counter()
        results_path = index.SearchFor(query)
        searched = time.perf_counter() - start
        results = dbus.Interface(bus.get_object(server, results_path, introspect=False),
                                 'com.saltfen.Tovrin.Results')
        count = int(results.getCount())
        start = time.perf_counter()
        walked = 0
        more = results.setToStart()
        while more and walked < WALK:
            results.getPath()
            results.getRank()
            walked += 1
            more = results.setToNext()
        print('SearchFor(%r): %d results in %.3f s; walk of %d: %.3f s' %
              (query, count, searched, walked, time.perf_counter() - start))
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
