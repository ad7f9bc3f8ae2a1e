"""Runs the message generator, whose path is the first argument, on small catalogues."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GENERATOR = sys.argv.pop(1)

ENGLISH = """\
# A comment
done = Done
step(step: integer, name) = Step {step}: {name}
rules(count: integer) = {count} rules
rules.one = 1 rule
"""
GERMAN = """\
done = Fertig
step = {name}, Schritt {step}
rules = {count} Regeln
"""


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)
        self.output = self.folder / "output"

    def generate(self, english=ENGLISH, german=GERMAN):
        (self.folder / "en.txt").write_text(english, encoding="utf-8")
        (self.folder / "de.txt").write_text(german, encoding="utf-8")
        return subprocess.run([sys.executable, GENERATOR, self.folder, self.output], capture_output=True, text=True)

    def assert_refused(self, result, complaint):
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(complaint, result.stderr)
        self.assertFalse(self.output.exists())

    def test_refuses_a_faulty_translation(self):
        for old, new, complaint in [
            ("done = Fertig\n", "", "de.txt: done is missing"),
            ("done =", "dome =", "de.txt:1: dome is not a message"),
            ("done =", "done", "de.txt:1: expected 'name = text'"),
            ("rules =", "done =", "de.txt:3: done is given twice"),
            ("{name}", "{Name}", "de.txt:2: step must use {name} {step} but uses {Name} {step}"),
            ("{name}", "", "de.txt:2: step must use {name} {step} but uses {step}"),
            ("Fertig", "{name}", "de.txt:1: done must use no placeholder"),
            ("{name}", "{name}}", "de.txt:2: step holds a stray brace"),
            ("Fertig", "Fer\x01tig", "de.txt:1: done holds a stray brace or a control character"),
            ("step =", "step(name, step) =", "de.txt:2: step declares arguments"),
            ("Regeln", "Regeln\ndone.one = Eins", "de.txt:4: done.one is not a message"),
            ("Regeln", "Regeln\nrules.one = {count} Regel", "de.txt:4: rules.one must use no placeholder"),
        ]:
            with self.subTest(complaint):
                self.assert_refused(self.generate(german=GERMAN.replace(old, new)), complaint)

    def test_refuses_a_faulty_template(self):
        for old, new, complaint in [
            ("step: integer", "step: number", "en.txt:3: an argument is written"),
            (", name)", ")", "en.txt:3: step must use {step} but uses {name} {step}"),
            ("rules.one", "done.one", "en.txt:5: done.one needs a message with exactly one integer"),
        ]:
            with self.subTest(complaint):
                self.assert_refused(self.generate(english=ENGLISH.replace(old, new)), complaint)

    def test_refuses_texts_that_outgrow_the_offsets(self):
        long_text = "x" * 40000
        self.assert_refused(
            self.generate(german=GERMAN.replace("Fertig", long_text).replace("{count} Regeln", long_text + "{count}")),
            "de.txt: its texts outgrow",
        )

    def test_rewording_leaves_the_header_untouched(self):
        self.assertEqual(self.generate().returncode, 0)
        header = self.output / "app_localizations.h"
        written = header.stat().st_mtime_ns

        self.assertEqual(self.generate(german=GERMAN.replace("Fertig", 'Er "war\\" da')).returncode, 0)

        self.assertEqual(header.stat().st_mtime_ns, written)
        source = (self.output / "app_localizations.cpp").read_text(encoding="utf-8")
        self.assertIn(r'u"Er \042war\134\042 da"', source)


unittest.main()
