#!/usr/bin/python3
"""The README's automation examples, pasted as a user would: the Python one
indexes ~/notes, the shell one searches the saved index with gdbus."""
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from busfixture import run_under_own_bus, write

BASE = run_under_own_bus()


def examples():
    with open(os.environ['TOVRIN_README']) as f:
        text = f.read()
    section = text.split('## Automation over D-Bus', 1)[1].split('\n## ', 1)[0]
    return (re.search(r'```python\n(.*?)```', section, re.S).group(1),
            re.search(r'```sh\n(.*?)```', section, re.S).group(1))


class ReadmeExamplesTest(unittest.TestCase):
    def test_python_then_shell(self):
        home = os.environ['HOME']
        write(os.path.join(home, 'notes', 'monday.txt'), 'Team meeting at ten\n')
        write(os.path.join(home, 'notes', 'tuesday.txt'), 'Lunch with the designers\n')
        python, shell = examples()
        out = subprocess.run(['/usr/bin/python3', '-c', python], capture_output=True, text=True,
                             timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout, '0 %s/notes/monday.txt\n' % home)
        out = subprocess.run(['bash', '-c', 'set -e\n' + shell], capture_output=True, text=True,
                             timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.split('\n')[-4:],
                         ['(uint32 1,)', '(true,)', "('%s/notes/monday.txt',)" % home, ''])


if __name__ == '__main__':
    unittest.main(verbosity=2)
