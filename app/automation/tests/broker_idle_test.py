#!/usr/bin/python3
"""The broker's idle end as a client meets it: calls that keep coming while
the broker gives up are answered by it or by the broker the bus starts next,
never lost to an object that is already gone."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ['TOVRIN_BROKER_IDLE_MS'] = '500'
from busfixture import (BROKER, ROOT, create_index, iface, private_bus,  # noqa: E402
                        run_under_own_bus)

BASE = run_under_own_bus()
import dbus  # noqa: E402

DENIED = 'org.freedesktop.DBus.Error.AccessDenied'


def broker_pid(bus):
    daemon = dbus.Interface(bus.get_object('org.freedesktop.DBus', '/org/freedesktop/DBus'),
                            'org.freedesktop.DBus')
    try:
        return int(daemon.GetConnectionUnixProcessID(BROKER))
    except dbus.DBusException:
        return None


class BrokerIdleTest(unittest.TestCase):
    def test_calls_across_the_idle_end_are_all_answered(self):
        bus = private_bus()
        pids, errors = set(), []
        end = time.monotonic() + 4.0
        while time.monotonic() < end:
            try:
                # A proxy binds to the owner the name has when it is made,
                # as every client's does.
                broker = iface(bus, BROKER, ROOT, 'Broker')
                broker.RegisterServer('not a token', timeout=10)
                errors.append('accepted')
            except dbus.DBusException as e:
                if e.get_dbus_name() != DENIED:
                    errors.append(e.get_dbus_name())
            pid = broker_pid(bus)
            if pid:
                pids.add(pid)
        self.assertEqual(errors, [], 'every call refused by a broker, none lost')
        self.assertGreater(len(pids), 1, 'the broker ended and the bus started another')

    def test_a_server_started_just_before_the_end_still_registers(self):
        bus = private_bus()
        for attempt in range(6):
            name, _ = create_index(bus, idle=1)
            self.assertTrue(name.startswith(':'), 'server %d registered' % attempt)
            time.sleep(0.45)


if __name__ == '__main__':
    unittest.main()
