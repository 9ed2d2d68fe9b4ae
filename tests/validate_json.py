#!/usr/bin/env python3
"""Checks a program's JSON output against a JSON Schema.

    validate_json.py SCHEMA PROGRAM [ARGUMENT...]

Runs PROGRAM, which must exit 0 and write one JSON document in UTF-8 to its
standard output, and validates the document against SCHEMA (which is first
checked as a schema itself). Prints every violation, and exits 1 when there
is any.
"""
import json
import subprocess
import sys

import jsonschema


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    run = subprocess.run(sys.argv[2:], capture_output=True, check=False)
    if run.returncode != 0:
        print(f"{' '.join(sys.argv[2:])} exited with {run.returncode}: {run.stderr.decode(errors='replace')}",
              file=sys.stderr)
        return 1
    document = json.loads(run.stdout.decode("utf-8"))
    errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    for error in errors:
        where = "/".join(str(p) for p in error.absolute_path)
        print(f"{where or '(the document)'}: {error.message}", file=sys.stderr)
    if errors:
        return 1
    kind = "report" if "quests" in document else "save list"
    count = len(document.get("quests", document.get("saves", [])))
    print(f"valid {kind} of {count} entries")
    return 0


if __name__ == "__main__":
    sys.exit(main())
