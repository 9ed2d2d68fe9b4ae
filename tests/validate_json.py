#!/usr/bin/env python3
"""Checks a program's JSON output against a JSON Schema.

    validate_json.py SCHEMA PROGRAM [ARGUMENT...]

Runs PROGRAM, which must exit 0 and write one JSON document in UTF-8 to its
standard output, and validates the document against SCHEMA (which is first
checked as a schema itself). So that documents can grow, it also checks that
the schema holds to the version: the document without its "version", or with
another, must fail; and with a member added to any one of its objects, at
any level, must still pass. Prints every violation, and exits 1 when there
is any.
"""
import copy
import json
import subprocess
import sys

import jsonschema

ADDED = "addedInALaterVersion"


def objects(value, path=()):
    """The paths of every object within value, value itself first."""
    if isinstance(value, dict):
        yield path
        for key, member in value.items():
            yield from objects(member, path + (key,))
    elif isinstance(value, list):
        for i, item in enumerate(value):
            yield from objects(item, path + (i,))


def at(value, path):
    for step in path:
        value = value[step]
    return value


def shown(path):
    return "/".join(str(p) for p in path) or "(the document)"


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
        print(f"{shown(error.absolute_path)}: {error.message}", file=sys.stderr)
    if errors:
        return 1

    problems = []
    unversioned = copy.deepcopy(document)
    unversioned.pop("version", None)
    if validator.is_valid(unversioned):
        problems.append("the schema takes the document without its version")
    for other in (0, 2, "1", None):
        reversioned = dict(document, version=other)
        if validator.is_valid(reversioned):
            problems.append(f"the schema takes the document with version {json.dumps(other)}")
    paths = list(objects(document))
    for path in paths:
        grown = copy.deepcopy(document)
        at(grown, path)[ADDED] = {"any": [1, "thing"]}
        for error in validator.iter_errors(grown):
            problems.append(f"with a member added at {shown(path)}: {shown(error.absolute_path)}: "
                            f"{error.message[:160]}")
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        return 1

    kind = "report" if "quests" in document else "save list"
    count = len(document.get("quests", document.get("saves", [])))
    print(f"valid {kind} of {count} entries, version {document['version']}, and still valid with a member "
          f"added to any of its {len(paths)} objects")
    return 0


if __name__ == "__main__":
    sys.exit(main())
