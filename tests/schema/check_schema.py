#!/usr/bin/env python3
"""The generated schema accepts every good file of games/ and tests/data and
refuses the bad files named here (those a schema can tell from the text)."""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

strova, source = sys.argv[1], pathlib.Path(sys.argv[2])
KINDS = {"project", "scene", "template", "asset", "autoplay"}
# Bad files a schema sees as bad; the others need the project (references, cycles, tags).
REFUSED = ["unknown-type.json", "unknown-field.json", "wrong-kind.json", "enum-name.json",
           "missing-kind.json", "component-asset.json", "near-names.json"]

with tempfile.TemporaryDirectory() as out:
    subprocess.run([strova, "--out", out], check=True, stdout=subprocess.DEVNULL)
    schemas = {k: json.loads((pathlib.Path(out) / f"{k}.schema.json").read_text()) for k in KINDS}
    combined = json.loads((pathlib.Path(out) / "strova.schema.json").read_text())

validators = {k: jsonschema.Draft7Validator(s) for k, s in schemas.items()}
jsonschema.Draft7Validator.check_schema(combined)
failures = []
good = 0
roots = [source / "games", source / "tests/data", source / "docs/examples"]
for root in roots:
    for path in sorted(root.rglob("*.json")):
        if "bad" in path.relative_to(root).parts:
            continue
        try:
            doc = json.loads(path.read_text())
        except (ValueError, UnicodeDecodeError):
            continue
        if not isinstance(doc, dict) or doc.get("kind") not in KINDS:
            continue
        good += 1
        for e in validators[doc["kind"]].iter_errors(doc):
            failures.append(f"{path.relative_to(source)}: /{'/'.join(map(str, e.absolute_path))}: {e.message[:300]}")

combinedValidator = jsonschema.Draft7Validator(combined)
for name in REFUSED:
    doc = json.loads((source / "tests/data/bad" / name).read_text())
    if combinedValidator.is_valid(doc):
        failures.append(f"tests/data/bad/{name}: accepted by the schema")

for f in failures:
    print(f)
print(f"{good} good files checked, {len(REFUSED)} bad ones refused" if not failures else f"{len(failures)} failures")
sys.exit(1 if failures or good < 20 else 0)
