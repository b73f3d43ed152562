#!/usr/bin/env python3
"""The species workshop in headless Chromium: the bundled catalogue as 20
entries, edits of several kinds, a refused value shown with the packer's own
message and the downloads and the roll withheld, species.new downloaded and
held byte for byte to `korvane-tools species pack` of the same JSON, a roll
in the roll view with the edited catalogue held byte for byte (game and
spoiler log) to `korvane-tools roll` with that species.new, the way back to
the bundled catalogue there, edits kept over a reload and dropped by "back
to the bundled catalogue", axe-core in each state, and no sideways scrolling
at 380 px."""
import argparse
import base64
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from browser_test import (AXE, Failures, audit, check_policy, choose_game, show_spoilers,  # noqa: E402
                          start_chromium, text_of, visible, wait_for_download, wait_rolled)


def open_workshop(driver, url):
    driver.get(url)
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "species-status").text != "Loading…")


def open_species(driver, i):
    button = driver.find_element(By.ID, f"species-pick-{i}")
    if button.get_attribute("aria-current") != "true":
        button.click()


def field(driver, element_id):
    """A control of the page; a species' control with that species opened first."""
    species = re.match(r"sp-([0-9]+)-", element_id)
    if species:
        open_species(driver, int(species.group(1)))
    return driver.find_element(By.ID, element_id)


def edit(driver, element_id, value):
    box = field(driver, element_id)
    box.clear()
    box.send_keys(value)


def kept_json(driver):
    return driver.execute_script("return localStorage.getItem('korvane-species-json');")


def tools_pack(tools, work, text, source=None):
    """korvane-tools species pack of the text (or of the file source): (status, the bytes or None, the messages
    without the input's name)."""
    target = work / "packed.new"
    if source is None:
        source = work / "workshop.json"
        source.write_text(text)
    target.unlink(missing_ok=True)
    run = subprocess.run([tools, "species", "pack", str(source), "-o", str(target)], capture_output=True, text=True)
    prefix = f"korvane-tools: {source}: "
    messages = [line[len(prefix):] for line in run.stderr.splitlines()
                if line.startswith(prefix) and not line.endswith("; nothing written")]
    return run.returncode, target.read_bytes() if target.exists() else None, messages


def check_workshop(driver, failures, url, tools, work, downloads):
    open_workshop(driver, url)
    bundled = json.loads(kept_json(driver) or subprocess.run(
        [tools, "species", "unpack", str(pathlib.Path(tools).parent / "species.new")], capture_output=True, text=True,
        check=True).stdout)["species"]
    check_list_and_editor(driver, failures, bundled)
    bundled_name = field(driver, "sp-0-name").get_attribute("value")
    government = field(driver, "sp-6-profile-current_government")
    # Edits of each kind.
    edit(driver, "sp-0-name", "Quill")
    edit(driver, "sp-1-profile-food_bonus", "2")
    edit(driver, "sp-3-personality", "-3")
    open_species(driver, 2)
    trait = driver.find_element(By.CSS_SELECTOR, "#species-groups input[type=checkbox]")
    trait_before = trait.is_selected()
    trait.click()
    failures.check("edits", "a trait's checkbox toggles", trait.is_selected() != trait_before)
    # By keyboard: the next code chosen with the arrow key, a trait toggled with the space bar.
    government = field(driver, "sp-6-profile-current_government")
    code_before = int(government.get_attribute("value"))
    government.send_keys(Keys.ARROW_DOWN if code_before < 7 else Keys.ARROW_UP)
    code_after = int(government.get_attribute("value"))
    keyed_trait = field(driver, "sp-6-profile-lucky")
    lucky_before = keyed_trait.is_selected()
    keyed_trait.send_keys(Keys.SPACE)
    kept = json.loads(kept_json(driver))["species"][6]["profile"]
    failures.check("edits", "a choice and a trait edited by keyboard",
                   abs(code_after - code_before) == 1 and kept["current_government"] == code_after
                   and keyed_trait.is_selected() != lucky_before and kept["lucky"] == int(not lucky_before),
                   f"{code_before} -> {code_after}, {kept['current_government']}, lucky {kept['lucky']}")
    # The console before axe-core runs: it reads the style sheets in ways the page's policy refuses.
    log = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    failures.check("page", "no error or policy violation in the console", log == [], "\n".join(log))
    audit(driver, failures, "workshop with edits")

    # Refused values: the packer's messages, next to their fields, and nothing to download.
    for field_id, value in (("sp-4-profile-research_bonus", "200"), ("sp-5-personality", "1.5")):
        edit(driver, field_id, value)
        status, packed, expected = tools_pack(tools, work, kept_json(driver))
        shown = text_of(driver, field_id + "-problem")
        failures.check("refused", f"{field_id} = {value[:8]}: the packer refuses it too", status != 0 and packed is None)
        failures.check("refused", f"{field_id}: the packer's own message beside the field",
                       len(expected) == 1 and shown == expected[0], f"page {shown!r}, tools {expected!r}")
        failures.check("refused", f"{field_id}: marked invalid",
                       field(driver, field_id).get_attribute("aria-invalid") == "true")
        for link in ("species-new-download", "species-json-download", "species-roll"):
            failures.check("refused", f"{field_id}: {link} withheld",
                           driver.find_element(By.ID, link).get_attribute("href") is None)
        audit(driver, failures, f"workshop refusing {field_id}")
        edit(driver, field_id, "1")
    failures.check("refused", "mended values offer the downloads again",
                   driver.find_element(By.ID, "species-new-download").get_attribute("href") is not None,
                   text_of(driver, "species-status"))

    # The download is what korvane-tools packs from the same JSON.
    text = kept_json(driver)
    status, packed, messages = tools_pack(tools, work, text)
    driver.find_element(By.ID, "species-new-download").click()
    saved = wait_for_download(downloads, "species.new").read_bytes()
    failures.check("download", "species.new equals korvane-tools species pack of the same JSON, byte for byte",
                   status == 0 and saved == packed and len(saved) == 1420, f"{status} {messages} {len(saved)} bytes")
    driver.find_element(By.ID, "species-json-download").click()
    unpacked = subprocess.run([tools, "species", "unpack", str(downloads / "species.new")], capture_output=True,
                              text=True, check=True).stdout
    failures.check("download", "species.json equals korvane-tools species unpack of it",
                   wait_for_download(downloads, "species.json").read_text() == unpacked)
    failures.check("download", "the edits are in the catalogue", json.loads(unpacked)["species"][0]["name"] == "Quill"
                   and json.loads(unpacked)["species"][1]["profile"]["food_bonus"] == 2
                   and json.loads(unpacked)["species"][6]["profile"]["current_government"] == code_after)

    check_roll_with_edits(driver, failures, url, tools, work, downloads, saved)

    # Kept over a reload, dropped by going back to the bundled catalogue.
    open_workshop(driver, url)
    failures.check("storage", "edits survive a reload",
                   field(driver, "sp-0-name").get_attribute("value") == "Quill"
                   and field(driver, "sp-3-personality").get_attribute("value") == "-3")
    driver.find_element(By.ID, "species-reset").click()
    failures.check("storage", "back to the bundled catalogue",
                   field(driver, "sp-0-name").get_attribute("value") == bundled_name
                   and kept_json(driver) is None)

    # A chosen file: the downloaded species.new opens with its edits; a short one is refused.
    chooser = driver.find_element(By.ID, "species-file")
    chooser.send_keys(str(downloads / "species.new"))
    WebDriverWait(driver, 10).until(lambda d: field(d, "sp-0-name").get_attribute("value") == "Quill")
    short = work / "short.new"
    short.write_bytes(saved[:100])
    chooser.send_keys(str(short))
    WebDriverWait(driver, 10).until(lambda d: "cannot be opened" in d.find_element(By.ID, "species-source").text)
    failures.check("open", "a short file is refused and the catalogue kept",
                   field(driver, "sp-0-name").get_attribute("value") == "Quill",
                   text_of(driver, "species-source"))

    check_hostile_files(driver, failures, url, tools, work, pathlib.Path(tools).parent)

    check_layout(driver, failures, work)


def hostile_files(bundled_text, bundled_new):
    """Files the packer must refuse, or take, as `species pack` does: (file name, bytes)."""
    catalogue = json.loads(bundled_text)
    first_name = catalogue["species"][0]["name"]
    named = f'"name": {json.dumps(first_name)}'
    assert named in bundled_text

    def replaced(old, new):
        assert old in bundled_text
        return bundled_text.replace(old, new, 1).encode()

    def changed(change):
        copy = json.loads(bundled_text)
        change(copy)
        return json.dumps(copy, indent=2).encode()

    personality = re.search(r'"personality": -?[0-9]+', bundled_text).group(0)
    deep = "[" * 20 + "]" * 20
    every_bonus_wrong = lambda c: [e["profile"].update({k: 999 for k in e["profile"]}) for e in c["species"]]
    return [
        ("duplicate-key.json", replaced(named, '"name": "A", "name": "B"')),
        ("one-point-zero.json", replaced(personality, '"personality": 1.0')),
        ("exponent.json", replaced(personality, '"personality": 1e0')),
        ("huge-exponent.json", replaced(personality, '"personality": 1e400')),
        ("minus-zero.json", replaced(personality, '"personality": -0')),
        ("past-any-integer.json", replaced(personality, '"personality": 18446744073709551616')),
        ("text-for-number.json", replaced(personality, '"personality": "3"')),
        ("list-of-species.json", json.dumps(catalogue["species"], indent=2).encode()),
        ("brackets", b"[[[["),
        ("brackets-of-a-catalogue-size.json", b"[" * len(bundled_new)),
        ("unterminated.json", bundled_text[: len(bundled_text) // 2].encode()),
        ("nested-20-deep.json", replaced('"species": [', f'"about": {deep}, "species": [')),
        ("empty.json", b""),
        ("blank.json", b"  \n\t \r\n"),
        ("null.json", b"null"),
        ("nul-and-junk.json", bundled_text.encode() + b"\0junk {{{"),
        ("trailing-text.json", bundled_text.encode() + b"x"),
        ("byte-order-mark.json", b"\xef\xbb\xbf" + bundled_text.encode()),
        ("not-utf8.json", replaced(named, '"name": "Q\xff"').replace(b"Q\xc3\xbf", b"Q\xff")),
        ("lone-surrogate.json", replaced(named, '"name": "\\ud800"')),
        ("zero-character.json", replaced(named, '"name": "a\\u0000b"')),
        ("wide-character.json", replaced(named, '"name": "\u0100"')),
        ("name-too-long.json", replaced(named, '"name": "' + "n" * 21 + '"')),
        ("nineteen-species.json", changed(lambda c: c["species"].pop())),
        ("twenty-one-species.json", changed(lambda c: c["species"].append(c["species"][0]))),
        ("unknown-top-level.json", changed(lambda c: c.update({"extra": 1}))),
        ("unknown-field.json", changed(lambda c: c["species"][4].update({"colour": "red"}))),
        ("no-profile.json", changed(lambda c: c["species"][3].pop("profile"))),
        ("wrong-index.json", changed(lambda c: c["species"][2].update({"index": 7}))),
        ("many-problems.json", changed(every_bonus_wrong)),
        ("too-long.json", bundled_text.encode() + b" " * (1024 * 1024)),
        ("short.new", bundled_new[:100]),
        ("one-byte-more.new", bundled_new + b"\0"),
    ]


def chosen_verdict(driver, chooser, path):
    """What the workshop says of a chosen file: (the line beside the chooser, its list of messages)."""
    driver.execute_script("document.getElementById('species-source').textContent = '';")
    chooser.send_keys(str(path))
    WebDriverWait(driver, 30).until(lambda d: d.find_element(By.ID, "species-source").text != "")
    items = driver.execute_script(
        "return Array.from(document.querySelectorAll('#species-open-problems li'), (li) => li.textContent);")
    return text_of(driver, "species-source"), items


def check_hostile_files(driver, failures, url, tools, work, build):
    """Every file chosen in the workshop gets `species pack`'s verdict, message for message, and the workshop
    goes on working after each refusal."""
    bundled_new = (build / "species.new").read_bytes()
    bundled_text = subprocess.run([tools, "species", "unpack", str(build / "species.new")], capture_output=True,
                                  text=True, check=True).stdout
    folder = work / "hostile"
    folder.mkdir(parents=True, exist_ok=True)
    open_workshop(driver, url)
    driver.find_element(By.ID, "species-reset").click()
    bundled_name = field(driver, "sp-0-name").get_attribute("value")
    chooser = driver.find_element(By.ID, "species-file")
    refusals = []
    for name, data in hostile_files(bundled_text, bundled_new):
        path = folder / name
        path.write_bytes(data)
        status, _, messages = tools_pack(tools, work, None, source=path)
        source, shown = chosen_verdict(driver, chooser, path)
        if status == 0:
            failures.check("hostile", f"{name}: packed by the tools, opened by the workshop",
                           source == f"Editing {name}." and shown == [], f"{source!r} {shown!r}")
            driver.find_element(By.ID, "species-reset").click()
            continue
        refusals.append(data)
        # The count closes the packer's list; a file refused before it is read as JSON has one problem.
        stderr = subprocess.run([tools, "species", "pack", str(path), "-o", str(work / "packed.new")],
                                capture_output=True, text=True).stderr
        count = re.search(r": ([0-9]+) problems?; nothing written$", stderr.strip())
        problems = int(count.group(1)) if count else 1
        failures.check("hostile", f"{name}: refused beside the file chooser with the packer's messages",
                       source.startswith(f"{name} cannot be opened") and shown[:-1] == messages
                       and shown[-1].startswith(f"{problems} problem"),
                       f"page {source!r} {shown[:3]!r}, tools {messages[:3]!r} ({problems})")
        failures.check("hostile", f"{name}: the catalogue being edited stays, ready to download",
                       field(driver, "sp-0-name").get_attribute("value") == bundled_name
                       and driver.find_element(By.ID, "species-new-download").get_attribute("href") is not None,
                       text_of(driver, "species-status"))
    failures.check("hostile", "at least 20 refused files in the table", len(refusals) >= 20, str(len(refusals)))
    again = folder / "duplicate-key.json"
    failures.check("hostile", "the same file chosen again is told again",
                   chosen_verdict(driver, chooser, again)[0].startswith(f"{again.name} cannot be opened"))
    audit(driver, failures, "workshop refusing a chosen file")
    # Still the packer after every refusal: an edit is checked live and packs as the tools pack it.
    edit(driver, "sp-0-name", "Afterwards")
    status, packed, _ = tools_pack(tools, work, kept_json(driver))
    (work / "downloads" / "species.new").unlink(missing_ok=True)
    driver.find_element(By.ID, "species-new-download").click()
    failures.check("hostile", "after the refusals an edit packs as korvane-tools packs it",
                   status == 0 and wait_for_download(work / "downloads", "species.new").read_bytes() == packed)
    driver.find_element(By.ID, "species-reset").click()
    check_kept_states(driver, failures, url, tools, work, bundled_text, bundled_name)
    check_many_refusals(driver, failures, bundled_text, bundled_new,
                        [data for data in refusals if len(data) < 64 * 1024])


def shown_list(driver, list_id):
    return driver.execute_script(f"return Array.from(document.querySelectorAll('#{list_id} li'), (li) => li.textContent);")


def check_kept_states(driver, failures, url, tools, work, bundled_text, bundled_name):
    """No catalogue kept in this browser locks the workshop: one of 20 species opens with the packer's problems
    listed, any other is named as a problem beside the chooser over the bundled catalogue, and "Back to the bundled
    catalogue" forgets either."""
    deep = bundled_text.replace('"species": [', '"about": ' + "[" * 20 + "]" * 20 + ', "species": [', 1)
    for name, kept, placeable in (("nested 20 deep", deep, True), ("brackets", "[[[[", False),
                                  ("species not a list", '{"species": 5}', False), ("not JSON", "\u0000", False)):
        driver.execute_script("localStorage.setItem('korvane-species-json', arguments[0]);", kept)
        open_workshop(driver, url)
        _, _, expected = tools_pack(tools, work, kept)
        if placeable:
            failures.check("kept", f"{name}: opens with the packer's problem listed",
                           text_of(driver, "species-source").startswith("Editing your edited catalogue")
                           and shown_list(driver, "species-problems") == expected
                           and driver.find_element(By.ID, "species-new-download").get_attribute("href") is None,
                           f"{text_of(driver, 'species-source')!r} {shown_list(driver, 'species-problems')!r}")
        else:
            failures.check("kept", f"{name}: a problem beside the chooser, the bundled catalogue shown",
                           text_of(driver, "species-source").startswith("Your edited catalogue (kept in this browser) "
                                                                         "cannot be opened")
                           and shown_list(driver, "species-open-problems") == expected
                           and field(driver, "sp-0-name").get_attribute("value") == bundled_name
                           and kept_json(driver) == kept,
                           f"{text_of(driver, 'species-source')!r} {shown_list(driver, 'species-open-problems')!r}")
        audit(driver, failures, f"workshop with a kept catalogue: {name}")
        driver.find_element(By.ID, "species-reset").click()
        failures.check("kept", f"{name}: back to the bundled catalogue forgets it",
                       kept_json(driver) is None and text_of(driver, "species-source") == "Editing the bundled catalogue."
                       and shown_list(driver, "species-open-problems") == [])


def check_many_refusals(driver, failures, bundled_text, bundled_new, refusals, rounds=10000):
    """10,000 refusals through one compiled module, then the bundled catalogue packs byte for byte."""
    result = driver.execute_async_script("""
        const [files, rounds, text, done] = arguments;
        const bytes = files.map((f) => Uint8Array.from(atob(f), (c) => c.charCodeAt(0)));
        createKorvane().then((korvane) => {
          let accepted = 0, i = 0;
          try {
            for (; i < rounds; ++i) {
              if (korvane.speciesOpen('refused.json', bytes[i % bytes.length]).bytes !== null) ++accepted;
            }
            const packed = korvane.speciesPack(text);
            done({accepted, packed: packed.bytes === null ? packed.errors : btoa(String.fromCharCode(...packed.bytes))});
          } catch (error) {
            done({error: 'refusal ' + i + ': ' + error});
          }
        }, (error) => done({error: String(error)}));
    """, [base64.b64encode(d).decode() for d in refusals], rounds, bundled_text)
    failures.check("refusals", f"{rounds:,} refusals in one module, then the bundled catalogue packs byte for byte",
                   result.get("accepted") == 0 and result.get("packed") == base64.b64encode(bundled_new).decode(),
                   str(result)[:300])


GROUPS = ["Names", "Personality and objectives", "Government and bonuses", "Traits"]


def check_list_and_editor(driver, failures, bundled):
    """The 20 species in a list, each in short; one open at a time, its fields grouped, each labelled in words with
    its JSON key small; the government's codes each with its note; texts that stop at their limit."""
    rows = driver.execute_script(
        "return Array.from(document.querySelectorAll('#species-list button'), (b) => [b.id, b.textContent]);")
    failures.check("list", "the 20 species listed", len(rows) == 20, str(len(rows)))
    for i in (0, 7, 19):
        open_species(driver, i)
        entry = bundled[i]
        labels = driver.execute_script(
            "return Array.from(document.querySelectorAll('#species-groups .field'), (row) => {"
            "  const box = row.querySelector('input, select');"
            "  return [box.id, row.querySelector('label').textContent, row.querySelector('.key').textContent,"
            "          box.type, box.checked, parseFloat(getComputedStyle(row.querySelector('.key')).fontSize),"
            "          parseFloat(getComputedStyle(row.querySelector('label')).fontSize),"
            "          row.querySelector('.meaning').textContent, box.getAttribute('aria-describedby')];"
            "});")
        traits = [label for _, label, _, kind, checked, *_ in labels if kind == "checkbox" and checked]
        name, facts = (driver.find_element(By.ID, f"species-pick-{i}").find_element(By.CLASS_NAME, part).text
                       for part in ("pick-name", "pick-facts"))
        short = facts.split(" · ")
        failures.check("list", f"species {i} in short: name, race, government and the traits it has",
                       name == f"{i}. {entry['name']}" and short[:2] == [entry["race_name"],
                       f"government {entry['profile']['current_government']}"]
                       and short[2:] == [", ".join(traits) if traits else "no traits"], f"{name!r} {facts!r}")
        shown = driver.execute_script("return Array.from(document.querySelectorAll('#species-groups [id^=sp-]'),"
                                      " (e) => e.id.split('-')[1]);")
        failures.check("editor", f"species {i} alone open, marked in the list",
                       set(shown) == {str(i)} and [b for b, _ in rows if driver.find_element(By.ID, b)
                                                   .get_attribute("aria-current") == "true"] == [f"species-pick-{i}"],
                       str(set(shown)))
        legends = driver.execute_script(
            "return Array.from(document.querySelectorAll('#species-groups legend'), (l) => l.textContent);")
        failures.check("editor", "its fields in four groups", legends == GROUPS, str(legends))
        failures.check("editor", "each field labelled in words, its JSON key beside it in smaller type",
                       len(labels) == 38 and all(label and "_" not in label and label != key
                                                 and key_size < label_size and box_id == "sp-" + str(i) + "-"
                                                 + key.replace(".", "-")
                                                 for box_id, label, key, _, _, key_size, label_size, *_ in labels),
                       str(labels[:3]))
        failures.check("editor", "every field with a one-line meaning of its own, told to assistive technology",
                       len({m for *_, m, _ in labels}) > 20
                       and all(m and "\n" not in m and f"{b}-meaning" in d.split() for b, *_, m, d in labels),
                       str(labels[:2]))
    government = field(driver, "sp-6-profile-current_government")
    codes = driver.execute_script("return Array.from(arguments[0].options, (o) => [o.value, o.text]);", government)
    failures.check("editor", "the government a choice of the codes the program tells apart, each with its note",
                   government.tag_name == "select" and [int(v) for v, _ in codes] == list(range(8))
                   and all(t.startswith(v + ": code " + v) and "applications set: " in t for v, t in codes),
                   str(codes))
    name = field(driver, "sp-3-name")
    failures.check("editor", "a name's length limit on its box", name.get_attribute("maxlength") == "20",
                   str(name.get_attribute("maxlength")))
    edit(driver, "sp-3-name", "Q" * 25)
    failures.check("editor", "typing stops at the limit, and says so",
                   name.get_attribute("value") == "Q" * 20 and text_of(driver, "sp-3-name-hint").endswith(": 0 left"),
                   f"{name.get_attribute('value')!r} {text_of(driver, 'sp-3-name-hint')!r}")
    edit(driver, "sp-3-name", "Quill")
    failures.check("editor", "the characters left as typed, the list and heading following",
                   text_of(driver, "sp-3-name-hint") == "at most 20 characters: 15 left"
                   and "3. Quill" in text_of(driver, "species-pick-3")
                   and text_of(driver, "species-heading") == "Species 3: Quill", text_of(driver, "sp-3-name-hint"))
    edit(driver, "sp-3-name", bundled[3]["name"])


def check_layout(driver, failures, work):
    """At 380 px and 1280 px: nothing needs a sideways scroll, the workshop's height (at most three windows on a
    wide one), axe-core, a screenshot of the whole page kept."""
    for width in (380, 1280):
        driver.set_window_size(width, 900)
        open_species(driver, 6)
        sizes = driver.execute_script(
            "const w = document.documentElement.clientWidth;"
            "const wide = Array.from(document.querySelectorAll('main *')).filter((e) => e.checkVisibility())"
            "  .filter((e) => { const r = e.getBoundingClientRect(); return r.left < -0.5 || r.right > w + 0.5"
            "    || e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflowX !== 'visible'; })"
            "  .map((e) => e.id || e.tagName + '.' + e.className);"
            "return {wide, scroll: document.documentElement.scrollWidth - w,"
            "        height: document.documentElement.scrollHeight, window: window.innerHeight};")
        failures.check("layout", f"no element needs a sideways scroll at {width} px",
                       sizes["wide"] == [] and sizes["scroll"] <= 0, str(sizes)[:400])
        print(f"species workshop at {width} px: {sizes['height']:,} px tall, windows of {sizes['window']} px")
        if width == 1280:
            failures.check("layout", "at most three windows tall at 1280 px", sizes["height"] <= 3 * sizes["window"],
                           f"{sizes['height']} px for windows of {sizes['window']} px")
        else:
            # On a phone the fields stand under the list: choosing a species goes to them, a link goes back.
            driver.find_element(By.ID, "species-pick-4").click()
            heading_top = driver.execute_script(
                "return document.getElementById('species-heading').getBoundingClientRect().top;")
            driver.find_element(By.ID, "species-to-list").click()
            list_top = driver.execute_script(
                "return document.getElementById('list-heading').getBoundingClientRect().top;")
            failures.check("layout", "at 380 px a species chosen is shown, and the list is a link away",
                           -1 < heading_top < 50 and -1 < list_top < 50, f"{heading_top} {list_top}")
            open_species(driver, 6)
        audit(driver, failures, f"workshop at {width} px")
        shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"captureBeyondViewport": True, "clip": {
            "x": 0, "y": 0, "width": width, "height": sizes["height"], "scale": 1}})
        (work / f"species-{width}.png").write_bytes(base64.b64decode(shot["data"]))
    driver.set_window_size(1200, 900)


def roll_view_ready(driver):
    WebDriverWait(driver, 60).until(lambda d: d.execute_script(
        "return location.pathname.endsWith('/index.html') && document.body.dataset.ready === 'true';"))


def roll_on_page(driver, game, seed, letters):
    """A roll of the game at this seed with these switches; the number of rolls the page made."""
    choose_game(driver, game)
    for letter in letters:
        driver.find_element(By.ID, f"letter-{letter}").click()
    edit(driver, "seed", str(seed))
    done = int(driver.execute_script("return document.body.dataset.rolls || '0';")) + 1
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver, done)


def tools_roll(tools, folder, game, species, seed, letters):
    """korvane-tools roll in a directory holding the game and the catalogue: (save6.gam, spoiler.txt)."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    shutil.copyfile(game, folder / "save5.gam")
    shutil.copyfile(species, folder / "species.new")
    subprocess.run([tools, "roll", "-C", str(folder), "--seed", str(seed), "--log", "spoiler.txt", "--"] + letters,
                   input=b"\n" * 8, stdout=subprocess.DEVNULL, check=True, timeout=60)
    return (folder / "save6.gam").read_bytes(), (folder / "spoiler.txt").read_bytes()


def download(driver, downloads, link_id, name):
    (downloads / name).unlink(missing_ok=True)
    driver.find_element(By.ID, link_id).click()
    return wait_for_download(downloads, name).read_bytes()


def check_roll_with_edits(driver, failures, url, tools, work, downloads, catalogue):
    """The workshop's catalogue rolled in the roll view equals `korvane-tools roll` with that species.new."""
    build = pathlib.Path(tools).parent
    game = work / "game" / "save5.gam"
    subprocess.run([str(build / "korvane-sample"), str(game.parent), "3"], check=True, stdout=subprocess.DEVNULL)
    seed, letters = -417, ["d", "z"]
    driver.find_element(By.ID, "species-roll").click()
    roll_view_ready(driver)
    failures.check("roll", "the roll view names the workshop's catalogue",
                   text_of(driver, "species-info").startswith("The species workshop's catalogue is used")
                   and visible(driver, "species-clear"), text_of(driver, "species-info"))
    failures.check("roll", "the roll view offers the catalogue it uses",
                   download(driver, downloads, "species-workshop-download", "species.new") == catalogue)
    roll_on_page(driver, game, seed, letters)
    failures.check("roll", "the roll says which catalogue it used",
                   text_of(driver, "rolled-files") == "save5.gam with the species workshop's catalogue",
                   text_of(driver, "rolled-files"))
    show_spoilers(driver)
    audit(driver, failures, "roll view with the workshop's catalogue")
    expected_game, expected_log = tools_roll(tools, work / "tools-roll", game, downloads / "species.new", seed, letters)
    failures.check("roll", "save6.gam equals korvane-tools roll with that species.new, byte for byte",
                   download(driver, downloads, "download", "save6.gam") == expected_game)
    page_log = download(driver, downloads, "log-download", "spoiler.txt")
    failures.check("roll", "the spoiler log equals korvane-tools roll --log with that species.new",
                   page_log == expected_log, page_log.decode(errors="replace")[:400])
    digest = hashlib.sha256(catalogue).hexdigest()[:12]
    failures.check("roll", "the log names the edited catalogue by its hash",
                   f"species.new {digest}," in page_log.decode(errors="replace"))
    driver.set_window_size(380, 900)
    width = driver.execute_script("return [document.documentElement.scrollWidth, document.documentElement.clientWidth];")
    failures.check("layout", "the roll view with the workshop's catalogue: no sideways scrolling at 380 px",
                   width[0] <= width[1], str(width))
    driver.set_window_size(1200, 900)

    # Back to the bundled catalogue, for good: a reload keeps it; the workshop keeps its edits.
    driver.find_element(By.ID, "species-clear").click()
    driver.get("about:blank")
    driver.get(url.replace("species.html", "index.html"))
    roll_view_ready(driver)
    failures.check("roll", "back to the bundled catalogue, kept over a reload",
                   text_of(driver, "species-info").startswith("None chosen") and not visible(driver, "species-workshop")
                   and kept_json(driver) is not None, text_of(driver, "species-info"))
    roll_on_page(driver, game, seed, letters)
    bundled_game, _ = tools_roll(tools, work / "tools-roll-bundled", game, build / "species.new", seed, letters)
    failures.check("roll", "then the roll is the bundled catalogue's",
                   download(driver, downloads, "download", "save6.gam") == bundled_game != expected_game
                   and text_of(driver, "rolled-files") == "save5.gam with the catalogue that comes with Korvane")

    # A problem standing in the workshop: no roll offered there, and the roll view says why it rolls without it.
    open_workshop(driver, url)
    driver.find_element(By.ID, "species-roll").click()
    roll_view_ready(driver)
    open_workshop(driver, url)
    tax_bonus = field(driver, "sp-2-profile-tax_bonus").get_attribute("value")
    edit(driver, "sp-2-profile-tax_bonus", "300")
    failures.check("roll", "a problem standing: the workshop offers no roll",
                   driver.find_element(By.ID, "species-roll").get_attribute("href") is None)
    _, _, expected = tools_pack(tools, work, kept_json(driver))
    driver.get(url.replace("species.html", "index.html"))
    roll_view_ready(driver)
    info = text_of(driver, "species-info")
    failures.check("roll", "the roll view tells the workshop's problem and uses the bundled catalogue",
                   "1 problem standing" in info and info.endswith(expected[0]), info)
    audit(driver, failures, "roll view with a problem in the workshop")
    open_workshop(driver, url)
    edit(driver, "sp-2-profile-tax_bonus", tax_bonus)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path, help="korvane-web/species.html")
    parser.add_argument("--build", required=True, type=pathlib.Path, help="the native build")
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--axe", required=True, type=pathlib.Path, help="axe-core's axe.min.js (npm ci)")
    options = parser.parse_args()
    AXE["source"] = options.axe.read_text()
    work = options.work.resolve()
    shutil.rmtree(work, ignore_errors=True)
    downloads = work / "downloads"
    downloads.mkdir(parents=True)
    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="korvane-chromium-") as profile:
        driver = start_chromium(downloads, profile)
        driver.set_script_timeout(60)
        try:
            check_workshop(driver, failures, options.page.resolve().as_uri(),
                           str(options.build.resolve() / "korvane-tools"), work, downloads)
            # Last: the policy's refusal goes to the console, which the workshop's checks hold to be empty.
            open_workshop(driver, options.page.resolve().as_uri())
            check_policy(driver, failures, "policy of the workshop")
        finally:
            driver.quit()
    for item in failures.items:
        print("FAIL " + item, file=sys.stderr)
    print(f"species test: {len(failures.audited)} states checked by axe-core, {len(failures.items)} failures")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
