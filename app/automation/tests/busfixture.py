"""What the automation tests share: each script runs itself again under its
own dbus-run-session with temporary settings, XDG and home folders, the
build's service file on XDG_DATA_DIRS, and small helpers for the client side
(a new index server, its process, the errors)."""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import dbus
import dbus.bus

BROKER = 'com.saltfen.Tovrin'
ROOT = '/com/saltfen/Tovrin'
FILE_INDEX = '/com/saltfen/Tovrin/FileIndex'
IFACE = 'com.saltfen.Tovrin.'
PROPS = 'org.freedesktop.DBus.Properties'
_MARK = 'TOVRIN_TEST_BASE'


def run_under_own_bus():
    """Re-runs the calling script under a private session bus; returns in the
    inner run, exits with its status in the outer one."""
    if os.environ.get(_MARK):
        return os.environ[_MARK]
    base = tempfile.mkdtemp(prefix='tovrin_automation_')
    env = dict(os.environ)
    for var, sub in (('XDG_CONFIG_HOME', 'config'), ('XDG_DATA_HOME', 'data'),
                     ('XDG_CACHE_HOME', 'cache'), ('HOME', 'home')):
        os.makedirs(os.path.join(base, sub))
        env[var] = os.path.join(base, sub)
    env['TOVRIN_USER_SETTINGS'] = os.path.join(base, 'user.reg')
    env['TOVRIN_MACHINE_SETTINGS'] = os.path.join(base, 'machine.reg')
    env['XDG_DATA_DIRS'] = env['TOVRIN_SERVICE_DIR']
    env['XDG_RUNTIME_DIR'] = os.path.join(base, 'runtime')
    os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
    env[_MARK] = base
    try:
        status = subprocess.call(['dbus-run-session', '--', sys.executable] + sys.argv, env=env)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    sys.exit(status)


def iface(bus, name, path, kind):
    return dbus.Interface(bus.get_object(name, path, introspect=False), IFACE + kind)


def create_index(bus, idle=0):
    """A new index server: (its unique name, its FileIndex interface)."""
    broker = iface(bus, BROKER, ROOT, 'Broker')
    name, path = broker.CreateFileIndex(dbus.UInt32(idle), timeout=30)
    return str(name), iface(bus, name, path, 'FileIndex')


def pid_of(bus, name):
    daemon = dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                            'org.freedesktop.DBus')
    return int(daemon.GetConnectionUnixProcessID(name))


def alive(pid):
    """Running and not a zombie (servers are detached: nobody may reap them)."""
    try:
        with open('/proc/%d/stat' % pid) as f:
            return f.read().rsplit(')', 1)[1].split()[0] != 'Z'
    except OSError:
        return False


def wait_until(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def private_bus():
    return dbus.bus.BusConnection(os.environ['DBUS_SESSION_BUS_ADDRESS'])


def error_name(call, *args):
    """The D-Bus error a call ends with, or None."""
    try:
        call(*args)
    except dbus.DBusException as e:
        return e.get_dbus_name()
    return None


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(text)
