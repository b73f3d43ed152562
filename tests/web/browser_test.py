#!/usr/bin/python3
"""The page in a real browser: headless Chromium, driven by Selenium, opens
the page from disk, picks a generated game, sets the letters and the clock,
rolls, downloads save6.gam, and holds everything the page shows to what the
native program makes at the same clock and letters (korvane-page-check).

usage: browser_test.py --page build-web/korvane-web/index.html --build build --work DIR
"""

import argparse
import functools
import hashlib
import json
import math
import http.server
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from xml.etree import ElementTree

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

# Header fields the cases change, at their offsets in save5.gam.
GAME_TYPE = 39  # 16-bit; not 0 draws the single-player warning and a wait
RANDOM_SEED = 599  # 32-bit; differing from start_of_game_seed stops the run


def patched(source, target, offset, value):
    data = bytearray(source.read_bytes())
    data[offset : offset + len(value)] = value
    target.write_bytes(bytes(data))
    return target


def make_games(build, work):
    """Generated games, and variants that warn and stop."""
    games = {}
    for seed in (3, 7):
        folder = work / f"sample{seed}"
        subprocess.run([str(build / "korvane-sample"), str(folder), str(seed)], check=True, stdout=subprocess.DEVNULL)
        games[f"sample{seed}"] = folder / "save5.gam"
    games["own-species"] = work / "sample7" / "species.new"
    games["multi-player"] = patched(games["sample3"], work / "multi-player.gam", GAME_TYPE, b"\x01\x00")
    games["seeds-differ"] = patched(games["sample7"], work / "seeds-differ.gam", RANDOM_SEED, b"\x2a\x00\x00\x00")
    short = work / "short.gam"
    short.write_bytes(games["sample3"].read_bytes()[:5000])
    games["short"] = short
    games["short-species"] = work / "short.new"
    games["short-species"].write_bytes(games["own-species"].read_bytes()[:1000])
    return games


# name, game, species (None: the bundled catalogue), switches, deltas, clock, completes
CASES = [
    ("bundled catalogue, no letters", "sample3", None, [], {}, 1766570000, True),
    ("own catalogue, settings shown", "sample7", "own-species", ["d", "z"], {"s": "+s"}, 4242, True),
    ("everything off but monsters", "sample3", None, ["l", "z", "d"], {"c": "-c", "m": "m"}, 640, True),
    ("players kept, no new species", "sample7", None, ["p", "n", "r", "t", "a", "h", "o"], {}, 1999, True),
    ("warning and a wait", "multi-player", None, ["d"], {}, 123456789, True),
    ("stop: seeds differ", "seeds-differ", None, [], {}, 17, False),
    ("stop: file too short", "short", None, ["l"], {}, 5, False),
    ("stop: catalogue too short", "sample3", "short-species", [], {}, 77, False),
]


def start_chromium(download_dir, profile_dir):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage", "--window-size=1200,1000",
                 f"--user-data-dir={profile_dir}"):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    options.add_experimental_option("prefs", {
        "download.default_directory": str(download_dir),
        "download.prompt_for_download": False,
        "safebrowsing.enabled": False,
    })
    driver_path = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver_path), options=options)


def text_of(driver, element_id):
    """The exact text of an element, blanks at line ends included."""
    return driver.execute_script("return document.getElementById(arguments[0]).textContent;", element_id)


def visible(driver, element_id):
    return driver.find_element(By.ID, element_id).is_displayed()


def wait_for_download(folder, name, timeout=30):
    target = folder / name
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if target.exists() and not list(folder.glob("*.crdownload")):
            return target
        time.sleep(0.05)
    raise AssertionError(f"no {name} in {folder} after {timeout} s; found {sorted(os.listdir(folder))}")


class Failures:
    def __init__(self):
        self.items = []
        self.audited = []  # the states axe-core checked

    def check(self, case, what, ok, detail=""):
        if not ok:
            self.items.append(f"{case}: {what}" + (f"\n{detail}" if detail else ""))


AXE = {"source": None}  # axe-core's script, read once


def audit(driver, failures, state):
    """axe-core on the page as it is now, shadow roots included: no violation of any rule it runs."""
    if not driver.execute_script("return typeof axe !== 'undefined';"):
        driver.execute_script(AXE["source"])
    violations = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']}).then("
        "  (r) => done(r.violations.map((v) => v.id + ': ' + v.help + ' at ' +"
        "                                      v.nodes.slice(0, 4).map((n) => n.target.join(' ')).join(', '))),"
        "  (e) => done(['axe-core failed: ' + e]));")
    failures.audited.append(state)
    failures.check("axe-core", f"no violation: {state}", violations == [], "\n".join(violations))


def line_diff(expected, got):
    exp, act = expected.split("\n"), got.split("\n")
    for i in range(max(len(exp), len(act))):
        e = exp[i] if i < len(exp) else "<missing>"
        a = act[i] if i < len(act) else "<missing>"
        if e != a:
            return f"  line {i + 1}: expected {e!r}\n  line {i + 1}: page has {a!r}"
    return ""


def native_roll(build, work, name, game, species, args, clock):
    out = work / "native" / name.replace(" ", "-").replace(":", "").replace(",", "")
    out.mkdir(parents=True, exist_ok=True)
    command = [str(build / "korvane-page-check"), "--clock", str(clock), "--game", str(game), "--out", str(out)]
    if species is not None:
        command += ["--species", str(species)]
    subprocess.run(command + ["--"] + args, check=True)
    return out


def seed_of(clock):
    """The seed korvane draws from at this clock: the low 16 bits of the clock
    as a signed number, its remainder by 1000 with the sign of the number."""
    low = clock & 0xFFFF
    signed = low - 0x10000 if low >= 0x8000 else low
    return str(int(math.fmod(signed, 1000)))


def tools_output(command):
    return subprocess.run(command, capture_output=True, text=True, timeout=60).stdout


def tools_roll(build, work, name, command, game, species):
    """Runs the command the page shows, as a process in a directory of its own,
    and gives that directory."""
    folder = work / "tools" / name.replace(" ", "-").replace(":", "").replace(",", "")
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(game, folder / "save5.gam")
    shutil.copyfile(species, folder / "species.new")
    words = shlex.split(command)
    words[0:2] = [str(build / "korvane-tools"), "roll", "-C", str(folder)]
    with open(folder / "stdout.txt", "wb") as out:
        subprocess.run(words, input=b"\n" * 8, stdout=out, stderr=subprocess.DEVNULL, timeout=60)
    return folder


def tools_code(folder):
    """The roll code the tools' roll in this folder printed."""
    lines = (folder / "stdout.txt").read_text().splitlines()
    return next((line.split()[2] for line in lines if line.startswith("Roll code ")), None)


def roll_on_page(driver, url, game, species, switches, deltas, clock):
    open_page(driver, url)
    driver.find_element(By.ID, "game").send_keys(str(game))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    if species is not None:
        driver.find_element(By.ID, "species").send_keys(str(species))
        WebDriverWait(driver, 10).until(lambda d: text_of(d, "species-info").startswith("Chosen: "))
    for letter in switches:
        driver.find_element(By.ID, f"letter-{letter}").click()
    for letter, value in deltas.items():
        Select(driver.find_element(By.ID, f"delta-{letter}")).select_by_value(value)
    field = driver.find_element(By.ID, "clock")
    field.clear()
    field.send_keys(str(clock))
    driver.find_element(By.ID, "roll").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.rolls === '1';"))


def show_spoilers(driver):
    """What a roll changed is hidden until asked for; once asked, the page remembers it."""
    if not visible(driver, "report"):
        driver.find_element(By.ID, "spoilers").click()


def check_case(driver, failures, case, url, games, build, work, downloads):
    name, game_key, species_key, switches, deltas, clock, completes = case
    game = games[game_key]
    species = games[species_key] if species_key else None
    order = "ldnrtzahop"
    args = sorted(switches, key=order.index) + [deltas[k] for k in "scm" if k in deltas]
    # The native program gets the bundled catalogue as a file: the page's embedded copy must equal it.
    native = native_roll(build, work, name, game, species or build / "species.new", args, clock)

    roll_on_page(driver, url, game, species, switches, deltas, clock)
    command = " ".join(["korvane"] + args)
    failures.check(name, "command line shown", text_of(driver, "command") == command, text_of(driver, "command"))
    failures.check(name, "command line of the roll", text_of(driver, "rolled-command") == command)
    failures.check(name, "clock shown after the roll", text_of(driver, "rolled-clock") == str(clock))
    expected_files = f"{game.name} with " + (species.name if species else "the catalogue that comes with Korvane")
    failures.check(name, "files shown after the roll", text_of(driver, "rolled-files") == expected_files)
    expected_console = (native / "console.txt").read_text()
    page_console = text_of(driver, "console")
    failures.check(name, "console, line for line", page_console == expected_console,
                   line_diff(expected_console, page_console))
    native_completes = (native / "status").read_text().strip() == "0"
    failures.check(name, "the native run completes as the case says", native_completes == completes)
    failures.check(name, "seed shown after the roll", text_of(driver, "rolled-seed") == seed_of(clock))
    # A stop shows no command; the tools still stop on the same files and choices.
    tools_command = text_of(driver, "tools-command") if completes else (native / "repeat.txt").read_text()
    failures.check(name, "the tools' command shown", tools_command == (native / "repeat.txt").read_text(), tools_command)
    catalogue = species or build / "species.new"
    tools_dir = tools_roll(build, work, name, tools_command, game, catalogue)
    tools_game = tools_dir / "save6.gam"
    failures.check(name, "the tools' roll completes as the page's", tools_game.exists() == native_completes)

    # What to do about a stop: Korvane's own advice for the page, word for word, and nothing of the page's own.
    advice = (native / "advice.txt").read_text()
    failures.check(name, "a stop says what to do, a roll that makes a game says nothing",
                   (advice != "") == (not completes) and visible(driver, "advice") == (not completes)
                   and text_of(driver, "advice") == advice, f"{text_of(driver, 'advice')!r} != {advice!r}")
    if not native_completes:
        audit(driver, failures, f"{name}: the stop and its advice")
        failures.check(name, "a stop says so", visible(driver, "stopped"))
        failures.check(name, "a stop offers no file", not visible(driver, "made"))
        failures.check(name, "a stop offers no command and no code to repeat it",
                       not visible(driver, "rolled") and text_of(driver, "tools-command") == ""
                       and not visible(driver, "code-line") and text_of(driver, "roll-code") == "")
        failures.check(name, "a stop leaves no link to a file",
                       driver.find_element(By.ID, "download").get_attribute("href") is None)
        return

    failures.check(name, "the stop notice is hidden", not visible(driver, "stopped"))
    code = tools_code(tools_dir)
    failures.check(name, "the roll code as the tools print it", text_of(driver, "roll-code") == code
                   == (native / "code.txt").read_text(), f"{text_of(driver, 'roll-code')!r} != {code!r}")
    failures.check(name, "the address holds the code", driver.execute_script("return location.hash;") ==
                   "#" + urllib.parse.urlencode({"code": code}))
    audit(driver, failures, f"{name}: the roll, what changed hidden")
    show_spoilers(driver)
    audit(driver, failures, f"{name}: what changed shown")
    # The spoiler log and the map, as the tools write them for the game the tools' roll made, the letters
    # told as korvane read them (as the code holds them, and as `korvane-tools roll --log` tells them).
    tools = str(build / "korvane-tools")
    told = " ".join(code.split(".")[4:])
    label = ["--letters", told, "--clock", str(clock), "--species", str(catalogue), str(game), str(tools_game)]
    expected = {
        "summary": tools_output([tools, "diff", "--summary"] + label),
        "log": tools_output([tools, "diff"] + label),
    }
    for element, text in expected.items():
        page_text = text_of(driver, element)
        failures.check(name, f"{element} as the tools write it", page_text == text, line_diff(text, page_text))
        failures.check(name, f"{element} as the native page roll", page_text == (native / f"{element}.txt").read_text())
    failures.check(name, "map drawn in the page, every star of the SVG", driver.execute_script(
        "const svg = document.getElementById('map-view').shadowRoot.querySelector('svg');"
        "const panels = Array.from(svg.querySelectorAll('g.panel'));"
        "return panels.length === 2 && svg.querySelectorAll('g.star').length ==="
        " panels.reduce((n, p) => n + Number(p.dataset.stars), 0);"))
    tools_map = tools_output([tools, "map", "--species", str(catalogue), "--seed", seed_of(clock), "--letters",
                              " ".join(args), str(game), str(tools_game)])
    failures.check(name, "map.svg as the native page roll", tools_map == (native / "map.svg").read_text())
    for link_id, file, same in (("download", "save6.gam", tools_game.read_bytes()),
                                ("map-download", "map.svg", tools_map.encode()),
                                ("log-download", "spoiler.txt", expected["log"].encode())):
        link = driver.find_element(By.ID, link_id)
        failures.check(name, f"download named {file}", link.get_attribute("download") == file)
        link.click()
        saved = wait_for_download(downloads, file)
        failures.check(name, f"{file} as the tools make it", saved.read_bytes() == same)
        if file == "save6.gam":
            failures.check(name, "save6.gam as the native page roll", saved.read_bytes() == (native / file).read_bytes())
            failures.check(name, "the short hash", text_of(driver, "hash") ==
                           hashlib.sha256(saved.read_bytes()).hexdigest()[:12])
        saved.unlink()


def check_page_itself(driver, failures, url, work):
    """Labels, the keyboard, no request beyond the page's own files, no error."""
    driver.get_log("browser")  # what earlier pages logged
    open_page(driver, url)
    errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    failures.check("page", "the page loads without an error", errors == [], "\n".join(errors))
    audit(driver, failures, "the page as it opens")
    unlabelled = driver.execute_script(
        "return Array.from(document.querySelectorAll('input, select')).filter(e => e.labels.length === 0)"
        ".map(e => e.id);")
    failures.check("page", "every control has a label", unlabelled == [], str(unlabelled))
    # Every control is reached with the Tab key, in order.
    controls = driver.execute_script(
        "return Array.from(document.querySelectorAll('main input, main select, main button, main summary'))"
        ".filter(e => e.checkVisibility()).map(e => e.id);")
    reached = []
    for _ in range(len(controls)):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        reached.append(driver.execute_script("return document.activeElement.id;"))
    failures.check("page", "Tab reaches every control", reached == controls, f"{reached} != {controls}")
    field = driver.find_element(By.ID, "clock")
    field.clear()
    field.send_keys("12.5")
    driver.find_element(By.ID, "game").send_keys(str(work / "sample3" / "save5.gam"))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    driver.find_element(By.ID, "roll").click()
    audit(driver, failures, "a clock refused")
    failures.check("page", "a clock that is not whole seconds is refused",
                   field.get_attribute("aria-invalid") == "true" and visible(driver, "clock-error")
                   and not visible(driver, "result") and driver.execute_script("return document.activeElement.id;") == "clock")
    resources = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name);")
    failures.check("page", "no request beyond the page's folder",
                   all(r.startswith(url.rsplit("/", 1)[0]) for r in resources), str(resources))


def check_drop(driver, failures, url, build, work):
    """A saved game dropped on its box is the one rolled; a catalogue dropped and then put aside is not used."""
    open_page(driver, url)
    driver.execute_script(
        "const drop = (id, name, size) => {"
        "  const data = new DataTransfer(); data.items.add(new File([new Uint8Array(size)], name));"
        "  document.getElementById(id).dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true}));"
        "};"
        "drop('game-drop', 'save5.gam', 100); drop('species-drop', 'mine.new', 7);")
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "species-info").startswith("Chosen: "))
    failures.check("drop", "the game dropped", text_of(driver, "game-info") == "Chosen: save5.gam (100 bytes).")
    failures.check("drop", "the catalogue dropped", text_of(driver, "species-info") == "Chosen: mine.new (7 bytes).")
    driver.find_element(By.ID, "species-clear").click()
    failures.check("drop", "the catalogue put aside", not visible(driver, "species-clear"))
    driver.find_element(By.ID, "roll").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.rolls === '1';"))
    game = work / "dropped.gam"
    game.write_bytes(bytes(100))
    native = native_roll(build, work, "dropped", game, build / "species.new", [], int(text_of(driver, "rolled-clock")))
    failures.check("drop", "console of the dropped game", text_of(driver, "console") == (native / "console.txt").read_text())
    failures.check("drop", "a stop offers no file", not visible(driver, "made"))


def check_explore(driver, failures, url, build, work, games, downloads):
    """Every roll of a game, selected and sorted on the page as `korvane-tools rolls` does; one of them rolled.
    The page shares the rolls out among a worker for each processor but one: the browser tells it of eight, so
    that the rows are made in shares and merged on any machine."""
    game = games["sample3"]
    driver.execute_cdp_cmd("Emulation.setHardwareConcurrencyOverride", {"hardwareConcurrency": 8})
    open_page(driver, url)
    failures.check("rolls", "the page is told of eight processors",
                   driver.execute_script("return navigator.hardwareConcurrency;") == 8)
    driver.find_element(By.ID, "game").send_keys(str(game))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    driver.find_element(By.ID, "letter-d").click()
    driver.find_element(By.ID, "explore-toggle").click()
    where = driver.find_element(By.ID, "rolls-where")

    def explore(condition, sort, order, limit, enter=False):
        Select(driver.find_element(By.ID, "rolls-sort")).select_by_value(sort or "seed")  # seed order: no sort
        Select(driver.find_element(By.ID, "rolls-order")).select_by_value(order)
        field = driver.find_element(By.ID, "rolls-limit")
        field.clear()
        field.send_keys(limit)
        where.clear()
        where.send_keys(condition)
        done = driver.execute_script("return document.body.dataset.explored || '0';")
        if enter:
            where.send_keys(Keys.ENTER)  # Enter in the box shows the rolls, as the button does
        else:
            driver.find_element(By.ID, "rolls-run").click()
        WebDriverWait(driver, 60).until(lambda d: text_of(d, "rolls-status") != "Making all 1,999 galaxies…")
        return done

    explore("colour=red", "", "", "5", enter=True)
    failures.check("rolls", "a condition on no column is refused, with the page's advice",
                   text_of(driver, "rolls-status") == "Only the rolls where: 'colour' is not a column (Sort by lists them).",
                   text_of(driver, "rolls-status"))
    audit(driver, failures, "a condition on no column refused")
    before = explore("players>=6 orion!=kept", "imposed", "-", "5")
    WebDriverWait(driver, 60).until(
        lambda d: d.execute_script("return document.body.dataset.explored || '0';") != before)
    driver.find_element(By.ID, "rolls-download").click()
    page = json.loads(wait_for_download(downloads, "rolls.json").read_text())
    (downloads / "rolls.json").unlink()

    folder = work / "rolls"
    folder.mkdir()
    shutil.copyfile(game, folder / "save5.gam")
    shutil.copyfile(build / "species.new", folder / "species.new")
    tools = json.loads(tools_output([str(build / "korvane-tools"), "rolls", "-C", str(folder), "--where", "players>=6",
                                     "--where", "orion!=kept", "--sort", "-imposed", "--limit", "5", "--json", "d"]))
    failures.check("rolls", "the rows as the tools give them, with their hashes", page == tools)
    hashes = [row["hash"] for row in tools["rows"]]
    failures.check("rolls", "every row carries its hash", all(len(h) == 12 for h in hashes))
    # The rows shared out among workers and merged are the tools' rows, each with the hash of its game.
    # With nothing to pick or order the rows by, the first rows are the only rolls made.
    for condition, sort, order, limit in (("players>=7", "artifacts", "-", ""), ("", "gold", "", "40"),
                                          ("imposed>=1", "orion", "-", "3"), ("", "", "", "12")):
        done = explore(condition, sort, order, limit, enter=condition != "")
        WebDriverWait(driver, 60).until(
            lambda d: d.execute_script("return document.body.dataset.explored || '0';") != done)
        driver.find_element(By.ID, "rolls-download").click()
        rows = json.loads(wait_for_download(downloads, "rolls.json").read_text())
        (downloads / "rolls.json").unlink()
        command = [str(build / "korvane-tools"), "rolls", "-C", str(folder), "--json", "d"]
        command += ["--sort", order + sort] if sort else []
        command += ["--where", condition] if condition else []
        command += ["--limit", limit] if limit else []
        expected = json.loads(tools_output(command))
        failures.check("rolls", f"the rows of {condition!r} by {order}{sort}, {limit or 'all'}, as the tools give them",
                       rows == expected and len(rows["rows"]) > 0, f"{len(rows['rows'])} rows, {len(expected['rows'])} expected")
    before = explore("players>=6 orion!=kept", "imposed", "-", "5")
    WebDriverWait(driver, 60).until(
        lambda d: d.execute_script("return document.body.dataset.explored || '0';") != before)
    table_rows = driver.find_elements(By.CSS_SELECTOR, "#rolls-table tbody tr")
    offered = [o.get_attribute("value") for o in Select(driver.find_element(By.ID, "rolls-sort")).options]
    headings = driver.execute_script(
        "return Array.from(document.querySelectorAll('#rolls-table thead th'), (t) => t.textContent);")
    failures.check("rolls", "Sort by offers each column once, each of them shown, as are the rows' hashes",
                   len(offered) == len(set(offered)) and set(offered) <= set(headings)
                   and {"seed", "nearest_rival", "rivals_near"} <= set(offered) and "hash" in headings,
                   f"offered {offered}, shown {headings}")
    failures.check("rolls", "one line of the table per row", len(table_rows) == len(tools["rows"]) > 0)
    audit(driver, failures, "the rows of every roll")
    if not table_rows:
        return
    first = tools["rows"][0]
    table_rows[0].find_element(By.TAG_NAME, "button").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.rolls === '1';"))
    failures.check("rolls", "the roll picked is rolled", text_of(driver, "rolled-clock") == str(first["clock"])
                   and text_of(driver, "rolled-seed") == str(first["seed"]))
    failures.check("rolls", "the roll picked makes the game the tools list", text_of(driver, "hash") == hashes[0])


def open_with_worker_changed(driver, url, prelude="", patch=""):
    """Opens the page with Korvane's worker changed: `prelude` runs in the
    worker before Korvane loads, `patch` on the loaded module `k`. The page
    makes its worker from Korvane's script, so the change goes in there."""
    made = "(function () { %s; const made = %%s; return (arg) => made(arg).then((k) => { %s; return k; }); })()" % (
        prelude, patch)
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        (() => {
          let real;
          Object.defineProperty(window, 'createKorvane', { configurable: true,
            get() { return real === undefined ? undefined : { toString: () => %s.replace('%%s', real.toString()) }; },
            set(value) { real = value; } });
        })();""" % json.dumps(made)})
    try:
        open_page(driver, url)
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})


def open_page(driver, url):
    """A fresh page: a link that differs only in its fragment would not load the page again."""
    driver.get("about:blank")
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))


def choose_game(driver, game):
    driver.find_element(By.ID, "game").send_keys(str(game))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))


def wait_rolled(driver, count=1):
    WebDriverWait(driver, 30).until(lambda d: d.execute_script(
        "return document.body.dataset.rolls === arguments[0];", str(count)))


def check_policy(driver, failures, page):
    """The policy of the page open: its scripts may compile WebAssembly (the page works only so) but never
    evaluate text as code, which a string given to setTimeout would be."""
    policy = driver.execute_script(
        "return document.querySelector('meta[http-equiv=\"Content-Security-Policy\"]').content;")
    scripts = next((d.split()[1:] for d in policy.split(";") if d.split()[:1] == ["script-src"]), [])
    failures.check(page, "the policy lets scripts compile WebAssembly, not evaluate text",
                   "'wasm-unsafe-eval'" in scripts and "'unsafe-eval'" not in scripts, policy)
    refused = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "document.addEventListener('securitypolicyviolation', (e) => done('refused ' + e.blockedURI), {once: true});"
        "setTimeout('window.textRan = true', 0);"
        "setTimeout(() => done(window.textRan ? 'ran' : 'neither ran nor refused'), 2000);")
    failures.check(page, "text given as code is refused", refused == "refused eval", refused)


def check_worker_policy(driver, failures, url, games):
    """Korvane's worker, started from a script the page makes, runs under the page's policy: text is not
    evaluated there, and the roll is made all the same."""
    open_with_worker_changed(
        driver, url,
        prelude="let textRefused = 'text ran'; try { new Function(''); } catch (e) { textRefused = e.name; }",
        patch="const roll = k.roll; k.roll = (...a) => { const r = roll(...a); r.console += textRefused; return r; };")
    check_policy(driver, failures, "policy on the page")
    choose_game(driver, games["sample3"])
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    failures.check("policy in the worker", "text is not evaluated in the worker, and the roll is made",
                   text_of(driver, "console").endswith("EvalError") and visible(driver, "download"),
                   text_of(driver, "console")[-200:])


def check_failures(driver, failures, url, games):
    """A failure inside Korvane, as an abort of the module gives one, is told and ends the busy state; the next
    request gets a new worker and an answer."""
    open_with_worker_changed(driver, url, patch="k.roll = () => { throw new Error('Aborted(injected)'); };"
                                                " k.rollsAdvance = k.roll;")
    choose_game(driver, games["sample3"])
    for attempt in (1, 2):
        driver.find_element(By.ID, "roll").click()
        WebDriverWait(driver, 30).until(lambda d: "failed" in text_of(d, "status"))
        failures.check("failure", f"a failed roll is told ({attempt})", text_of(driver, "status") ==
                       "Korvane failed in this browser: Aborted(injected). Nothing was made; try again.",
                       text_of(driver, "status"))
        failures.check("failure", f"a failed roll ends the busy state ({attempt})", driver.execute_script(
            "return document.body.dataset.rolling === 'false' &&"
            " document.getElementById('roll-section').getAttribute('aria-busy') === 'false';"))
        failures.check("failure", "a failed roll shows no result", not visible(driver, "result"))
        driver.execute_script("document.getElementById('status').textContent = '';")
    driver.find_element(By.ID, "explore-toggle").click()
    driver.find_element(By.ID, "rolls-run").click()
    WebDriverWait(driver, 30).until(lambda d: "failed" in text_of(d, "rolls-status"))
    failures.check("failure", "failed rolls end the busy state and the progress bar", driver.execute_script(
        "return document.body.dataset.exploring === 'false' && document.getElementById('rolls-progress').hidden;"))
    audit(driver, failures, "a failure told")


def check_results_cleared(driver, failures, url, games):
    """Every result goes when its inputs change or a roll is refused; one made from old inputs never shows."""
    open_page(driver, url)
    choose_game(driver, games["sample3"])
    gone = "return document.getElementById('result').hidden && !document.getElementById('download').hasAttribute('href');"
    changes = [
        ("a letter ticked", lambda: driver.find_element(By.ID, "letter-z").click()),
        ("a delta chosen", lambda: Select(driver.find_element(By.ID, "delta-s")).select_by_value("+s")),
        ("another game chosen", lambda: choose_game(driver, games["sample7"])),
        ("another catalogue chosen", lambda: driver.find_element(By.ID, "species").send_keys(str(games["own-species"]))),
        ("the seed typed", lambda: driver.find_element(By.ID, "seed").send_keys("5")),
        ("a clock refused", lambda: (driver.find_element(By.ID, "clock").send_keys("x"),
                                     driver.find_element(By.ID, "roll").click())),
    ]
    for count, (what, change) in enumerate(changes, start=1):
        driver.find_element(By.ID, "clock-now").click()
        driver.find_element(By.ID, "roll").click()
        wait_rolled(driver, count)
        failures.check("cleared", f"a roll shown before: {what}", visible(driver, "result"))
        change()
        failures.check("cleared", f"the roll's result goes: {what}", driver.execute_script(gone))
    # The rows go when the letters change, even while they are being made.
    driver.find_element(By.ID, "explore-toggle").click()
    driver.find_element(By.ID, "rolls-run").click()
    driver.find_element(By.ID, "letter-z").click()
    time.sleep(2)
    failures.check("cleared", "rows asked for before a letter changed never show",
                   not visible(driver, "rolls-result") and not visible(driver, "rolls-progress"))
    driver.find_element(By.ID, "rolls-run").click()
    WebDriverWait(driver, 60).until(lambda d: visible(d, "rolls-result"))
    driver.find_element(By.ID, "letter-z").click()
    failures.check("cleared", "the rows go when a letter changes", not visible(driver, "rolls-result")
                   and not driver.find_element(By.ID, "rolls-download").get_attribute("href"))


def check_seed_and_address(driver, failures, url, games, build, work, downloads):
    """A link with #seed=S&letters=L sets the choices; the roll is the tools' roll of that seed."""
    letters = "d z +s"
    open_page(driver, url + "#" + urllib.parse.urlencode({"seed": "-42", "letters": letters}))
    failures.check("address", "the letters of the address ticked", text_of(driver, "command") == "korvane " + letters,
                   text_of(driver, "command"))
    failures.check("address", "the seed of the address filled in",
                   driver.find_element(By.ID, "seed").get_attribute("value") == "-42")
    choose_game(driver, games["sample7"])
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    failures.check("address", "rolled at the seed's clock", text_of(driver, "rolled-seed") == "-42"
                   and text_of(driver, "rolled-clock") == str(0x10000 - 42), text_of(driver, "rolled-clock"))
    native = native_roll(build, work, "address", games["sample7"], build / "species.new", letters.split(), 0x10000 - 42)
    failures.check("address", "the tools' command of the seed", text_of(driver, "tools-command") ==
                   (native / "repeat.txt").read_text(), text_of(driver, "tools-command"))
    driver.find_element(By.ID, "download").click()
    saved = wait_for_download(downloads, "save6.gam")
    failures.check("address", "save6.gam as the native roll of the seed", saved.read_bytes() ==
                   (native / "save6.gam").read_bytes())
    saved.unlink()

    choose_game(driver, games["sample7"])
    for seed in ("1000", "-1000", "4.5", "12a"):
        field = driver.find_element(By.ID, "seed")
        field.clear()
        field.send_keys(seed)
        driver.find_element(By.ID, "roll").click()
        if seed == "1000":
            audit(driver, failures, "a seed refused")
        failures.check("address", f"seed {seed} refused", visible(driver, "seed-error") and not visible(driver, "result")
                       and field.get_attribute("aria-invalid") == "true")


def comes_true(driver, condition, timeout=10):
    """Whether the condition holds within the time: korvane answers the page from its worker."""
    try:
        WebDriverWait(driver, timeout).until(condition)
        return True
    except TimeoutException:
        return False


def checked_choices(driver):
    """The letters ticked, in the page's order, and the step chosen for each of S, C and M."""
    ticked = "".join(box.get_attribute("data-letter") for box in driver.find_elements(By.CSS_SELECTOR, "input[data-letter]")
                     if box.is_selected())
    return ticked, {k: Select(driver.find_element(By.ID, f"delta-{k}")).first_selected_option.get_attribute("value")
                    for k in "scm"}


def tools_roll_of(build, work, name, game, seed, args):
    """save6.gam as `korvane-tools roll --seed S -- ARGS` makes it, in a folder of its own with the bundled catalogue."""
    folder = work / "tools-letters" / name
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(game, folder / "save5.gam")
    shutil.copyfile(build / "species.new", folder / "species.new")
    subprocess.run([str(build / "korvane-tools"), "roll", "-C", str(folder), "--seed", str(seed), "--"] + args,
                   input=b"\n" * 8, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=True)
    return (folder / "save6.gam").read_bytes()


NOTHING = "{} nothing to korvane; {} kept, as korvane gets {}."

# The address's letters; the arguments korvane gets from them; the choices that show what it read (the letters
# ticked, the steps of S, C and M); the note on what means nothing to it.
ADDRESS_LETTERS = [
    ("dz", ["dz"], ("dz", {}), ""),
    ("DZ", ["DZ"], ("dz", {}), ""),
    ("d+z", ["d", "z"], ("dz", {}), ""),
    ("d%20z", ["d", "z"], ("dz", {}), ""),
    ("zs-", ["zs-"], ("z", {"s": "-s"}), ""),
    ("scm+", ["scm"], ("", {"s": "s", "c": "c", "m": "m"}), ""),  # a "+" in an address is a blank
    ("scm%2B", ["scm+"], ("", {"s": "+s", "c": "+c", "m": "+m"}), ""),
    ("d+d", ["d", "d"], ("d", {}), ""),
    ("dd", ["dd"], ("d", {}), ""),
    ("n+N", ["n", "N"], ("", {}), ""),  # a switch given twice ends where it began
    ("q", ["q"], ("", {}), NOTHING.format("q means", "it is", "it")),
    ("l+p", ["l", "p"], ("lp", {}), ""),
    ("", [], ("", {}), ""),
    ("d+-q%27", ["d", "-q'"], ("d", {}), NOTHING.format("-, q and ' mean", "they are", "them")),
]


def check_address_letters(driver, failures, url, games, build, work, downloads):
    """The address's letters are korvane's arguments, as typed: the choices show what korvane read in them, the
    command lines carry them as they are, and the roll is the galaxy the tools make of the same arguments, at a
    narrow window and a wide one."""
    game = games["sample3"]
    for width in (380, 1280):
        driver.set_window_size(width, 900)
        for i, (letters, args, choices, note) in enumerate(ADDRESS_LETTERS):
            case = f"address letters {letters!r} at {width} px"
            seed = 123 - 71 * i
            open_page(driver, f"{url}#seed={seed}&letters={letters}")
            failures.check(case, "the command line carries the arguments as they are", comes_true(
                driver, lambda d: shlex.split(text_of(d, "command")) == ["korvane"] + args), text_of(driver, "command"))
            expected_choices = (choices[0], {k: choices[1].get(k, "") for k in "scm"})
            failures.check(case, "the choices show what korvane read", checked_choices(driver) == expected_choices,
                           str(checked_choices(driver)))
            failures.check(case, "the letters' field holds the arguments", driver.find_element(
                By.ID, "letters").get_attribute("value") == " ".join(args))
            failures.check(case, "what means nothing is told", text_of(driver, "letters-note") == note
                           and visible(driver, "letters-note") == (note != ""), text_of(driver, "letters-note"))
            if note and width == 380:
                audit(driver, failures, f"the address's letters with a note at {width} px")
            choose_game(driver, game)
            driver.find_element(By.ID, "roll").click()
            wait_rolled(driver)
            failures.check(case, "the roll's command line", shlex.split(text_of(driver, "rolled-command")) ==
                           ["korvane"] + args, text_of(driver, "rolled-command"))
            shown = shlex.split(text_of(driver, "tools-command"))
            given = shown[5:] if shown[4:5] == ["--"] else shown[4:]
            failures.check(case, "the tools' command carries the arguments", shown[:4] ==
                           ["korvane-tools", "roll", "--seed", str(seed)] and given == args, text_of(driver, "tools-command"))
            overflow = driver.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
            failures.check(case, "no sideways scrolling", overflow <= 0, f"{overflow} px too wide")
            driver.find_element(By.ID, "download").click()
            saved = wait_for_download(downloads, "save6.gam")
            failures.check(case, "save6.gam as korvane-tools roll --seed S -- ARGS makes it", saved.read_bytes()
                           == tools_roll_of(build, work, f"{i}-{width}", game, seed, args))
            saved.unlink()
    driver.set_window_size(1200, 1000)


def check_typed_letters(driver, failures, url, games, build, work, downloads):
    """Letters typed in their field are korvane's arguments as typed; a choice ticked then writes its own."""
    open_page(driver, url)
    choose_game(driver, games["sample7"])
    field = driver.find_element(By.ID, "letters")
    field.send_keys("Zs- q")
    failures.check("typed letters", "the command line carries them as typed", comes_true(
        driver, lambda d: text_of(d, "command") == "korvane Zs- q"), text_of(driver, "command"))
    failures.check("typed letters", "the choices show what korvane read", checked_choices(driver) ==
                   ("z", {"s": "-s", "c": "", "m": ""}), str(checked_choices(driver)))
    failures.check("typed letters", "what means nothing is told", text_of(driver, "letters-note") ==
                   NOTHING.format("q means", "it is", "it"), text_of(driver, "letters-note"))
    driver.find_element(By.ID, "seed").send_keys("-7")
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    driver.find_element(By.ID, "download").click()
    saved = wait_for_download(downloads, "save6.gam")
    failures.check("typed letters", "save6.gam as the tools make it of the arguments typed",
                   saved.read_bytes() == tools_roll_of(build, work, "typed", games["sample7"], -7, ["Zs-", "q"]))
    saved.unlink()
    driver.find_element(By.ID, "letter-d").click()
    failures.check("typed letters", "a choice ticked makes the choices' letters the arguments", comes_true(
        driver, lambda d: text_of(d, "command") == "korvane d z -s") and field.get_attribute("value") == "d z -s"
        and not visible(driver, "letters-note") and not visible(driver, "result"), text_of(driver, "command"))
    # A word korvane answers instead of rolling is told as such, and the roll makes nothing.
    field.clear()
    field.send_keys("d --version")
    failures.check("typed letters", "--version told as korvane's answer", comes_true(
        driver, lambda d: text_of(d, "letters-note") == "korvane answers --version instead of rolling: it makes no game."),
        text_of(driver, "letters-note"))
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver, 2)
    failures.check("typed letters", "--version makes no game", text_of(driver, "console").startswith("korvane ")
                   and visible(driver, "stopped") and not visible(driver, "made"), text_of(driver, "console"))


def check_code(driver, failures, url, games, build, work, downloads):
    """The roll code: shown and copied after a roll, the same as the tools' code; pasted or in the address it
    chooses the roll again once the files it names are chosen, and is refused on others."""
    folder = work / "code"
    folder.mkdir()
    shutil.copyfile(games["sample3"], folder / "save5.gam")
    shutil.copyfile(build / "species.new", folder / "species.new")
    tools = subprocess.run([str(build / "korvane-tools"), "roll", "-C", str(folder), "--seed", "12", "d", "z", "+s"],
                           input=b"\n" * 8, capture_output=True, timeout=60).stdout.decode()
    code = next(line.split()[2] for line in tools.splitlines() if line.startswith("Roll code "))

    open_page(driver, url)
    choose_game(driver, games["sample3"])
    for letter in ("d", "z"):
        driver.find_element(By.ID, f"letter-{letter}").click()
    Select(driver.find_element(By.ID, "delta-s")).select_by_value("+s")
    driver.find_element(By.ID, "seed").send_keys("12")
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    failures.check("code", "the code of the roll, as the tools give it", visible(driver, "code-line")
                   and text_of(driver, "roll-code") == code, f"{text_of(driver, 'roll-code')!r} != {code!r}")
    failures.check("code", "the address holds the code", driver.execute_script("return location.hash;") ==
                   "#" + urllib.parse.urlencode({"code": code}), driver.execute_script("return location.hash;"))
    driver.find_element(By.ID, "copy-code").click()
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "status").startswith("Copied"))
    pasted = driver.find_element(By.ID, "rolls-where")
    driver.find_element(By.ID, "explore-toggle").click()
    pasted.send_keys(Keys.CONTROL, "v")
    failures.check("code", "copy code puts the code on the clipboard", pasted.get_attribute("value") == code,
                   pasted.get_attribute("value"))

    open_page(driver, url + "#" + urllib.parse.urlencode({"code": code}))
    failures.check("code", "the code of the address waits for the files", "Choose the saved game"
                   in text_of(driver, "code-note"), text_of(driver, "code-note"))
    choose_game(driver, games["sample3"])
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "code-note").startswith("The code chose"))
    # The code's letters go to korvane as the code holds them.
    failures.check("code", "the code chooses the seed and the letters", text_of(driver, "command") == "korvane D Z S+"
                   and text_of(driver, "code-note") == "The code chose seed 12 and korvane D Z S+."
                   and checked_choices(driver) == ("dz", {"s": "+s", "c": "", "m": ""})
                   and driver.find_element(By.ID, "seed").get_attribute("value") == "12", text_of(driver, "command"))
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    driver.find_element(By.ID, "download").click()
    saved = wait_for_download(downloads, "save6.gam")
    failures.check("code", "the code's roll makes the tools' game", saved.read_bytes() ==
                   (folder / "save6.gam").read_bytes())
    saved.unlink()

    for text, game, says in ((code, "sample7", "save5.gam"), ("K9.1.00000000.00000000", "sample3", "9"),
                             ("not a code", "sample3", "")):
        open_page(driver, url)
        choose_game(driver, games[game])
        field = driver.find_element(By.ID, "code")
        field.send_keys(text)
        WebDriverWait(driver, 10).until(lambda d: visible(d, "code-error"))
        driver.find_element(By.ID, "roll").click()
        audit(driver, failures, f"code {text!r} refused")
        failures.check("code", f"{text!r} on {game} refused", says in text_of(driver, "code-error")
                       and field.get_attribute("aria-invalid") == "true" and not visible(driver, "result"),
                       text_of(driver, "code-error"))


def check_form(driver, failures, url, games):
    """Enter in the seed, clock, letters or code box rolls, a code pasted just before included; the status follows the
    files chosen; the code box holds a code whole, at 380 px and at 1280 px."""
    open_page(driver, url)
    driver.find_element(By.ID, "roll").click()
    failures.check("form", "without a saved game, the status asks for one",
                   text_of(driver, "status") == "Choose a saved game (save5.gam) first.", text_of(driver, "status"))
    choose_game(driver, games["sample3"])
    failures.check("form", "the status follows the game chosen", text_of(driver, "status") ==
                   "Ready to roll save5.gam with the catalogue that comes with Korvane: press Roll.",
                   text_of(driver, "status"))
    driver.find_element(By.ID, "species").send_keys(str(games["own-species"]))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "species-info").startswith("Chosen: "))
    failures.check("form", "the status follows the catalogue chosen",
                   text_of(driver, "status") == "Ready to roll save5.gam with species.new: press Roll.",
                   text_of(driver, "status"))
    driver.find_element(By.ID, "species-clear").click()
    driver.find_element(By.ID, "letter-z").click()
    driver.find_element(By.ID, "seed").send_keys("321", Keys.ENTER)
    wait_rolled(driver)
    failures.check("form", "Enter in the seed box rolls that seed", text_of(driver, "rolled-seed") == "321"
                   and text_of(driver, "rolled-command") == "korvane z", text_of(driver, "rolled-seed"))
    code = text_of(driver, "roll-code")
    field = driver.find_element(By.ID, "clock")
    field.send_keys("640", Keys.ENTER)
    wait_rolled(driver, 2)
    failures.check("form", "Enter in the clock box rolls at that clock", text_of(driver, "rolled-clock") == "640",
                   text_of(driver, "rolled-clock"))
    field = driver.find_element(By.ID, "letters")
    field.clear()
    field.send_keys("d +s", Keys.ENTER)
    wait_rolled(driver, 3)
    failures.check("form", "Enter in the letters typed rolls with them", text_of(driver, "rolled-command") ==
                   "korvane d +s" and text_of(driver, "rolled-clock") == "640", text_of(driver, "rolled-command"))

    open_page(driver, url)
    choose_game(driver, games["sample3"])
    driver.find_element(By.ID, "code").send_keys(code, Keys.ENTER)
    wait_rolled(driver)
    failures.check("form", "Enter in the code box rolls the code's roll, its seed and letters chosen first",
                   text_of(driver, "rolled-seed") == "321" and text_of(driver, "rolled-command") == "korvane Z"
                   and text_of(driver, "roll-code") == code, f"{text_of(driver, 'rolled-seed')} {code}")
    audit(driver, failures, "a roll by Enter in the code box")
    # The longest code: every switch and every planet's step.
    longest = "K1.-999.0f3a9c21.5be0d4a7.L.D.N.R.T.Z.A.H.O.P.S+.C+.M+"
    for width, shown in ((380, code), (1280, code), (1280, longest)):
        driver.set_window_size(width, 900)
        box = driver.find_element(By.ID, "code")
        box.clear()
        box.send_keys(shown)
        failures.check("form", f"the code box holds {shown} whole at {width} px", driver.execute_script(
            "const e = document.getElementById('code'); return e.scrollWidth <= e.clientWidth;"))
    driver.set_window_size(1200, 1000)


def check_spoilers(driver, failures, url, games):
    """Hidden until asked for; the choice kept on this computer across visits."""
    driver.get(url)
    driver.execute_script("localStorage.clear();")
    states = []
    for click in (True, True, False):
        open_page(driver, url)
        choose_game(driver, games["sample3"])
        driver.find_element(By.ID, "roll").click()
        wait_rolled(driver)
        states.append(visible(driver, "report"))
        if click:
            driver.find_element(By.ID, "spoilers").click()
            states.append(visible(driver, "report"))
    failures.check("spoilers", "hidden first, shown when asked, remembered, hidden again when asked",
                   states == [False, True, True, False, False], str(states))


# Colour-vision deficiencies as Machado, Oliveira and Fernandes (2009) simulate them at full severity, on linear RGB.
DEFICIENCIES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}
# The least CIEDE2000 difference two colours of the map must keep, seen with each deficiency or none.
LEAST_COLOUR_DIFFERENCE = 10


def linear_rgb(colour):
    channels = [int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5)]
    return [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]


def lab_of_linear(rgb):
    r, g, b = (min(1.0, max(0.0, c)) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116  # noqa: E731
    return 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))


def ciede2000(first, second):
    (l1, a1, b1), (l2, a2, b2) = first, second
    mean_c = (math.hypot(a1, b1) + math.hypot(a2, b2)) / 2
    g = 0.5 * (1 - math.sqrt(mean_c ** 7 / (mean_c ** 7 + 25 ** 7)))
    a1, a2 = a1 * (1 + g), a2 * (1 + g)
    c1, c2 = math.hypot(a1, b1), math.hypot(a2, b2)
    h1, h2 = math.degrees(math.atan2(b1, a1)) % 360, math.degrees(math.atan2(b2, a2)) % 360
    dh = 0 if c1 * c2 == 0 else (h2 - h1 if abs(h2 - h1) <= 180 else h2 - h1 - 360 if h2 > h1 else h2 - h1 + 360)
    big_dh = 2 * math.sqrt(c1 * c2) * math.sin(math.radians(dh / 2))
    mean_l, mean_cp = (l1 + l2) / 2, (c1 + c2) / 2
    if c1 * c2 == 0:
        mean_h = h1 + h2
    elif abs(h1 - h2) <= 180:
        mean_h = (h1 + h2) / 2
    else:
        mean_h = (h1 + h2 + 360) / 2 if h1 + h2 < 360 else (h1 + h2 - 360) / 2
    t = (1 - 0.17 * math.cos(math.radians(mean_h - 30)) + 0.24 * math.cos(math.radians(2 * mean_h))
         + 0.32 * math.cos(math.radians(3 * mean_h + 6)) - 0.20 * math.cos(math.radians(4 * mean_h - 63)))
    theta = 30 * math.exp(-(((mean_h - 275) / 25) ** 2))
    rc = 2 * math.sqrt(mean_cp ** 7 / (mean_cp ** 7 + 25 ** 7))
    sl = 1 + 0.015 * (mean_l - 50) ** 2 / math.sqrt(20 + (mean_l - 50) ** 2)
    sc, sh = 1 + 0.045 * mean_cp, 1 + 0.015 * mean_cp * t
    rt = -math.sin(math.radians(2 * theta)) * rc
    return math.sqrt(((l2 - l1) / sl) ** 2 + ((c2 - c1) / sc) ** 2 + (big_dh / sh) ** 2
                     + rt * ((c2 - c1) / sc) * (big_dh / sh))


def closest_colours(colours):
    """The least difference between two of the colours, seen normally and with each deficiency, and where."""
    seen = {"normal vision": lambda rgb: rgb}
    for name, m in DEFICIENCIES.items():
        seen[name] = lambda rgb, m=m: [sum(m[i][j] * rgb[j] for j in range(3)) for i in range(3)]
    return min((ciede2000(lab_of_linear(view(linear_rgb(a))), lab_of_linear(view(linear_rgb(b)))), name, a, b)
               for name, view in seen.items() for i, a in enumerate(colours) for b in colours[i + 1:])


def map_state(driver):
    return driver.execute_script(
        "const v = document.getElementById('map-view'); const svg = v.shadowRoot.querySelector('svg');"
        "return {zoom: Number(v.dataset.zoom), box: svg.getAttribute('viewBox').split(' ').map(Number)};")


def check_map(driver, failures, url, games, work, downloads):
    """The map in the page: its own styles under the page's policy, zoom and pan by keyboard, mouse and touch, the
    tooltips on hover and focus, and the PNG."""
    open_page(driver, url)
    driver.get_log("browser")
    choose_game(driver, games["sample7"])
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    show_spoilers(driver)
    view = driver.find_element(By.ID, "map-view")
    driver.execute_script("arguments[0].scrollIntoView();", view)
    log = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    failures.check("map", "drawn without an error or a policy violation", log == [], "\n".join(log))
    failures.check("map", "the map's own style sheet applies inside the page", driver.execute_script(
        "const t = document.getElementById('map-view').shadowRoot.querySelector('g.star text, text.label, text');"
        "return getComputedStyle(t).fontFamily.includes('DejaVu Sans') &&"
        " getComputedStyle(document.body).fontFamily !== getComputedStyle(t).fontFamily;"))

    # The legend is the page's own text under the map: a line for each player in their colour and one for each
    # mark, as the map the tools draw tells them, and none left inside the picture.
    driver.find_element(By.ID, "map-download").click()
    source = ElementTree.fromstring(wait_for_download(downloads, "map.svg").read_bytes())
    (downloads / "map.svg").unlink()
    svg = "{http://www.w3.org/2000/svg}"

    def legend_lines(kind):
        return [("".join(g.find(f"{svg}text[@class='legend']").itertext()),
                 (g.find(f"{svg}rect[@class='swatch']").get("fill").lower() if g.find(f"{svg}rect[@class='swatch']")
                  is not None else None)) for g in source.iter(f"{svg}g") if g.get("class") == kind]

    key = driver.execute_script(
        "return ['map-key-players', 'map-key-marks'].map((id) => Array.from(document.getElementById(id).children,"
        "  (li) => [li.querySelector('span').textContent,"
        "           li.querySelector('svg rect.swatch') && li.querySelector('svg rect.swatch').getAttribute('fill').toLowerCase()]));")
    failures.check("map", "the legend as the page's text, each player in their colour, each mark",
                   [list(map(tuple, part)) for part in key] == [legend_lines("legend-player"), legend_lines("legend-mark")]
                   and len(key[0]) == 8 and visible(driver, "map-key"), f"{key} != {legend_lines('legend-player')}")
    failures.check("map", "the key in the page's font, no legend left in the picture", driver.execute_script(
        "const li = document.querySelector('#map-key-players li span');"
        "return getComputedStyle(li).fontFamily === getComputedStyle(document.body).fontFamily &&"
        " document.getElementById('map-view').shadowRoot.querySelector('g.legend') === null;"))
    # The players' colours and the grey of no owner, as the legend shows them, apart with every common deficiency.
    colours = [colour for part in key for _, colour in part if colour is not None]
    least = closest_colours(sorted(set(colours)))
    failures.check("map", f"the players' colours apart for colour-vision deficiencies (CIEDE2000 >= "
                   f"{LEAST_COLOUR_DIFFERENCE})", len(set(colours)) >= 9 and least[0] >= LEAST_COLOUR_DIFFERENCE,
                   f"{least[0]:.1f} between {least[2]} and {least[3]} with {least[1]}; colours {sorted(set(colours))}")

    view.send_keys("+")
    zoomed = map_state(driver)
    failures.check("map", "+ zooms in", abs(zoomed["zoom"] - 1.25) < 1e-6, str(zoomed))
    view.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_DOWN)
    moved = map_state(driver)
    failures.check("map", "the arrows move the view", moved["box"][0] > zoomed["box"][0]
                   and moved["box"][1] > zoomed["box"][1], f"{zoomed} then {moved}")
    ActionChains(driver).move_to_element(view).click_and_hold().move_by_offset(60, 40).release().perform()
    dragged = map_state(driver)
    failures.check("map", "a drag with the mouse moves the view", dragged["box"][0] < moved["box"][0]
                   and dragged["box"][1] < moved["box"][1], f"{moved} then {dragged}")
    ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(view), 0, -100).perform()
    wheeled = map_state(driver)
    failures.check("map", "the wheel zooms in", wheeled["zoom"] > dragged["zoom"], f"{dragged} then {wheeled}")
    view.send_keys("0")
    failures.check("map", "0 shows the whole map", map_state(driver)["zoom"] == 1)

    # Two fingers spread apart zoom in; one finger drags.
    actions = ActionBuilder(driver)
    first = actions.add_pointer_input(interaction.POINTER_TOUCH, "first")
    second = actions.add_pointer_input(interaction.POINTER_TOUCH, "second")
    first.create_pointer_move(origin=view, x=-20, y=0)
    second.create_pointer_move(origin=view, x=20, y=0)
    first.create_pointer_down()
    second.create_pointer_down()
    first.create_pointer_move(origin=view, x=-120, y=0, duration=200)
    second.create_pointer_move(origin=view, x=120, y=0, duration=200)
    first.create_pointer_up(0)
    second.create_pointer_up(0)
    actions.perform()
    pinched = map_state(driver)
    failures.check("map", "two fingers spread zoom in", pinched["zoom"] > 2, str(pinched))
    touch = ActionBuilder(driver)
    finger = touch.add_pointer_input(interaction.POINTER_TOUCH, "finger")
    finger.create_pointer_move(origin=view, x=0, y=0)
    finger.create_pointer_down()
    finger.create_pointer_move(origin=view, x=-80, y=-30, duration=200)
    finger.create_pointer_up(0)
    touch.perform()
    swiped = map_state(driver)
    failures.check("map", "a finger drags the view", swiped["box"][0] > pinched["box"][0], f"{pinched} then {swiped}")
    driver.save_screenshot(str(work / "page-map-zoomed.png"))
    audit(driver, failures, "the map zoomed in")
    driver.find_element(By.ID, "map-reset").click()

    # The tooltip of a star: on hover, and on focus by the Tab key.
    dot = driver.execute_script("return document.getElementById('map-view').shadowRoot"
                                ".querySelectorAll('g.star circle.star-dot')[3];")
    ActionChains(driver).move_to_element(dot).perform()
    under = driver.execute_script(
        "const r = arguments[0].getBoundingClientRect(); const root = document.getElementById('map-view').shadowRoot;"
        "return root.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2).closest('g.star').getAttribute('aria-label');",
        dot)
    tip = text_of(driver, "map-tip")
    failures.check("map", "a star's tooltip on hover", visible(driver, "map-tip") and tip == under and tip != "",
                   f"{tip!r} for {under!r}")
    ActionChains(driver).move_to_element(driver.find_element(By.ID, "map-heading")).perform()
    failures.check("map", "the tooltip goes with the pointer", not visible(driver, "map-tip"))
    driver.find_element(By.ID, "map-reset").send_keys(Keys.TAB, Keys.TAB)
    focused = driver.execute_script("return document.getElementById('map-view').shadowRoot.activeElement;")
    failures.check("map", "Tab reaches the first star and shows its tooltip", focused is not None
                   and focused.get_attribute("aria-label") == text_of(driver, "map-tip") and visible(driver, "map-tip"))
    driver.save_screenshot(str(work / "page-map-tooltip.png"))
    audit(driver, failures, "a star focused on the map, its tooltip shown")

    svg_size = [float(source.get("width")), float(source.get("height"))]
    driver.find_element(By.ID, "map-png").click()
    png = wait_for_download(downloads, "map.png").read_bytes()
    width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
    failures.check("map", "map.png: a PNG twice the map's size", png[:8] == b"\x89PNG\r\n\x1a\n"
                   and [width, height] == [2 * round(svg_size[0]), 2 * round(svg_size[1])], f"{width}x{height} {svg_size}")
    (downloads / "map.png").unlink()


def check_large_file(driver, failures, url, games, build, work, downloads):
    """A file far larger than a game: only its first 208,000 bytes are read, as korvane reads them."""
    large = work / "large" / "save5.gam"
    large.parent.mkdir()
    with open(large, "wb") as out:
        out.write(games["sample3"].read_bytes())
        out.truncate(1 << 30)  # sparse: the rest reads as zeros
    open_page(driver, url)
    choose_game(driver, large)
    failures.check("large file", "its size told, and what is read of it", text_of(driver, "game-info") ==
                   "Chosen: save5.gam (1,073,741,824 bytes; Korvane reads the first 208,000).", text_of(driver, "game-info"))
    seed_field = driver.find_element(By.ID, "seed")
    seed_field.send_keys("321")
    driver.find_element(By.ID, "roll").click()
    wait_rolled(driver)
    failures.check("large file", "the roll completes", visible(driver, "download"), text_of(driver, "status"))
    driver.find_element(By.ID, "download").click()
    saved = wait_for_download(downloads, "save6.gam")
    tools_dir = tools_roll(build, work, "large file", "korvane-tools roll --seed 321", games["sample3"],
                           build / "species.new")
    failures.check("large file", "save6.gam as the tools make it from the first 208,000 bytes",
                   saved.read_bytes() == (tools_dir / "save6.gam").read_bytes())
    saved.unlink()
    driver.find_element(By.ID, "explore-toggle").click()
    driver.find_element(By.ID, "rolls-run").click()
    WebDriverWait(driver, 60).until(lambda d: d.execute_script("return document.body.dataset.explored === '1';")
                                    or "failed" in text_of(d, "rolls-status"))
    failures.check("large file", "every galaxy of it is made", text_of(driver, "rolls-status").startswith("20 of 1,999"),
                   text_of(driver, "rolls-status"))


def check_known_answers(driver, failures, url, build, work):
    """The known answers (tests/known_answers.tsv): each roll, made in the page on a sample game and the bundled
    catalogue, gives the save6.gam whose SHA-256 the table holds."""
    table = pathlib.Path(__file__).resolve().parent.parent / "known_answers.tsv"
    rows = [line.split("\t") for line in table.read_text().splitlines() if line and not line.startswith("#")]
    failures.check("known answers", "the table is there", len(rows) > 0)
    for sample, clock, letters, sha256 in rows:
        folder = work / f"known-{sample}-{clock}"
        subprocess.run([str(build / "korvane-tools"), "sample", "--seed", sample, "-o", str(folder)], check=True,
                       stdout=subprocess.DEVNULL)
        words = letters.split()
        switches = [w for w in words if w[-1] not in "scm"]
        deltas = {w[-1]: w for w in words if w[-1] in "scm"}
        roll_on_page(driver, url, folder / "save5.gam", None, switches, deltas, int(clock))
        WebDriverWait(driver, 30).until(lambda d: visible(d, "hash-line"))
        failures.check("known answers", f"sample {sample}, clock {clock}, '{letters}'",
                       text_of(driver, "hash") == sha256[:12], f"{text_of(driver, 'hash')} != {sha256[:12]}")


def check_without_digest(driver, failures, url, games):
    """A page from a plain http address gets no digest from the browser: the roll and its report still come."""
    open_with_worker_changed(driver, url, prelude="Object.defineProperty(self.crypto, 'subtle', {value: undefined})")
    driver.find_element(By.ID, "game").send_keys(str(games["sample7"]))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    driver.find_element(By.ID, "roll").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.rolls === '1';"))
    failures.check("no digest", "the log says the hash is unavailable",
                   "SHA-256   save5.gam unavailable" in text_of(driver, "summary"), text_of(driver, "summary")[:300])
    failures.check("no digest", "no roll code without the digests",
                   "code      none" in text_of(driver, "summary"), text_of(driver, "summary")[:300])
    failures.check("no digest", "no short hash is shown", not visible(driver, "hash-line"))
    failures.check("no digest", "no code, which needs the hashes", not visible(driver, "code-line"))
    failures.check("no digest", "the address holds the seed and the letters", driver.execute_script(
        "return location.hash;") == "#" + urllib.parse.urlencode({"seed": text_of(driver, "rolled-seed"), "letters": ""}))
    failures.check("no digest", "save6.gam is offered", visible(driver, "download"))


def check_layout(driver, failures, url, games, work):
    """At 380 px and at 1280 px, with a roll, what it changed and the rows of every roll on screen: no sideways
    scrolling of the page, of what Korvane showed, of the log or of the rolls; every control within the window, the
    roll button of every row in sight, every word of the map at least 9 px high; on the narrow window each row a
    card, on the wide one the whole table with no word of its headings and no hash broken across lines. Screenshots of the roll, its log, its map and the rolls at each width are kept in the work folder.
    What changed is shown as the roll is: the map is drawn as the result comes into view."""
    driver.get(url)
    driver.execute_script("localStorage.setItem('korvane.spoilers', 'shown');")
    roll_on_page(driver, url, games["sample3"], None, ["d"], {}, 99)
    failures.check("layout", "what changed shown at once, as asked before", visible(driver, "report"))
    driver.execute_script("document.querySelector('#report details').open = true;")
    driver.find_element(By.ID, "explore-toggle").click()
    Select(driver.find_element(By.ID, "rolls-sort")).select_by_value("gold")
    driver.find_element(By.ID, "rolls-run").click()
    WebDriverWait(driver, 60).until(lambda d: visible(d, "rolls-result"))
    for width in (380, 1280):
        driver.set_window_size(width, 900)
        time.sleep(0.3)
        overflow = driver.execute_script(
            "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
        failures.check("layout", f"no sideways scrolling at {width} px", overflow <= 0, f"{overflow} px too wide")
        wide = driver.execute_script(
            "return ['#console', '#summary', '#log', '#rolls-result', '.table-scroll'].filter((selector) => {"
            "  const e = document.querySelector(selector); return e.scrollWidth > e.clientWidth; });")
        failures.check("layout", f"what Korvane showed, the log and the rolls need no sideways scroll at {width} px",
                       wide == [], str(wide))
        outside = driver.execute_script(
            "const w = document.documentElement.clientWidth;"
            "return Array.from(document.querySelectorAll('main input, main select, main button, main a, main summary'))"
            ".filter((e) => e.checkVisibility() && !e.closest('.table-scroll'))"
            ".filter((e) => { const r = e.getBoundingClientRect(); return r.left < 0 || r.right > w; })"
            ".map((e) => e.id || e.textContent.trim());")
        failures.check("layout", f"every control within the window at {width} px", outside == [], str(outside))
        hidden_buttons = driver.execute_script(
            "const box = document.querySelector('.table-scroll').getBoundingClientRect();"
            "return Array.from(document.querySelectorAll('#rolls-table tbody button'))"
            ".filter((b) => { const r = b.getBoundingClientRect(); return r.left < box.left || r.right > box.right; })"
            ".map((b) => b.textContent);")
        failures.check("layout", f"every row's roll button in sight at {width} px", hidden_buttons == [],
                       str(hidden_buttons))
        failures.check("layout", f"the footer in the page's column at {width} px", driver.execute_script(
            "const f = document.querySelector('footer a').getBoundingClientRect();"
            "const m = document.querySelector('main h1').getBoundingClientRect();"
            "return Math.abs(f.left - m.left) < 1;"))
        words = driver.execute_script(
            "const svg = document.getElementById('map-view').shadowRoot.querySelector('svg');"
            "return Array.from(svg.querySelectorAll('text')).filter((t) => t.getBBox().width > 0).map((t) =>"
            "  [t.textContent, t.getScreenCTM().a * parseFloat(getComputedStyle(t).fontSize)]);")
        smallest = min(words, key=lambda word: word[1]) if words else ["no word", 0]
        # The whole map in its view: every star, and each mark of the key drawn in its box.
        unseen = driver.execute_script(
            "const svg = document.getElementById('map-view').shadowRoot.querySelector('svg');"
            "const inside = (r, box) => r.width > 0 && r.left >= box.left - 0.5 && r.right <= box.right + 0.5 &&"
            "  r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5;"
            "const view = svg.getBoundingClientRect();"
            "return Array.from(svg.querySelectorAll('circle.star-dot')).filter((c) =>"
            "  !inside(c.getBoundingClientRect(), view)).length + ' stars, ' +"
            "  Array.from(document.querySelectorAll('#map-key li svg')).filter((mark) =>"
            "    !inside(mark.firstElementChild.getBoundingClientRect(), mark.getBoundingClientRect())).length +"
            "  ' marks of ' + document.querySelectorAll('#map-key li svg').length;")
        failures.check("layout", f"the whole map in sight and every mark of its key at {width} px",
                       unseen.startswith("0 stars, 0 marks of ") and not unseen.endswith(" 0"), unseen)
        failures.check("layout", f"every word of the map at least 9 px high at {width} px",
                       len(words) > 40 and smallest[1] >= 9, f"{smallest[0]!r}: {smallest[1]:.1f} px")
        # Under 600 px a row is a card: its seed, players, your start and the column sorted by, named, and its button.
        cards = driver.execute_script(
            "return Array.from(document.querySelectorAll('#rolls-table tbody tr'), (tr) => Array.from(tr.cells)"
            "  .filter((td) => td.checkVisibility()).map((td) => td.dataset.column || td.textContent));")
        card = ["seed", "players", "gold", "nearest_rival", "rivals_near"]
        failures.check("layout", f"a row as a card at {width} px, or the whole table",
                       all(sorted(shown[:-1]) == sorted(card) and shown[-1].startswith("Roll seed ") for shown in cards)
                       if width < 600 else all(len(shown) == len(cards[0]) > len(card) + 1 for shown in cards),
                       str(cards[:2]))
        if width >= 600:
            # Each word of a heading (its name's words end at blanks and underscores) and each hash in one line box.
            words = driver.execute_script(
                "const words = [];"
                "for (const cell of document.querySelectorAll('#rolls-table th, #rolls-table td[data-column=hash]')) {"
                "  const texts = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);"
                "  for (let node = texts.nextNode(); node; node = texts.nextNode())"
                "    for (const word of node.data.matchAll(/\\S+/g)) {"
                "      const range = document.createRange();"
                "      range.setStart(node, word.index);"
                "      range.setEnd(node, word.index + word[0].length);"
                "      words.push([word[0], range.getClientRects().length]);"
                "    }"
                "}"
                "return words;")
            failures.check("layout", f"no word of a heading and no hash broken across lines at {width} px",
                           len(words) >= len(cards[0]) + len(cards) and all(lines == 1 for _, lines in words),
                           str([word for word in words if word[1] != 1] or len(words)))
        if width < 600:
            failures.check("layout", "the table's headings give way to each card's names", driver.execute_script(
                "return !document.querySelector('#rolls-table thead').checkVisibility() &&"
                " getComputedStyle(document.querySelector('#rolls-table td.card'), '::before').content.includes('seed');"))
        for part, element in (("roll", "result"), ("log", "report"), ("map", "map-heading"), ("rolls", "rolls-result")):
            driver.execute_script("document.getElementById(arguments[0]).scrollIntoView();", element)
            driver.save_screenshot(str(work / f"page-{width}-{part}.png"))
        audit(driver, failures, f"the page at {width} px, every row {'a card' if width < 600 else 'in the table'}")
    driver.set_window_size(1200, 1000)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path, help="the native build")
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--axe", required=True, type=pathlib.Path, help="axe-core's axe.min.js (npm ci)")
    options = parser.parse_args()
    work = options.work.resolve()
    AXE["source"] = options.axe.read_text()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    build = options.build.resolve()
    page = options.page.resolve()
    games = make_games(build, work)
    downloads = work / "downloads"
    downloads.mkdir()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=str(page.parent)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    served = f"http://127.0.0.1:{server.server_address[1]}/{page.name}"

    failures = Failures()
    with tempfile.TemporaryDirectory(prefix="korvane-chromium-") as profile:
        driver = start_chromium(downloads, profile)
        driver.set_script_timeout(60)
        try:
            for i, case in enumerate(CASES):
                check_case(driver, failures, case, page.as_uri(), games, build, work, downloads)
                if i == 1:
                    driver.execute_script("document.getElementById('result').scrollIntoView();")
                    driver.save_screenshot(str(work / "page-after-roll.png"))
            # The same page from a static web server.
            check_case(driver, failures, ("served over http",) + CASES[1][1:], served, games, build, work, downloads)
            check_policy(driver, failures, "policy over http")
            check_worker_policy(driver, failures, page.as_uri(), games)
            check_page_itself(driver, failures, page.as_uri(), work)
            check_drop(driver, failures, page.as_uri(), build, work)
            check_explore(driver, failures, page.as_uri(), build, work, games, downloads)
            check_known_answers(driver, failures, page.as_uri(), build, work)
            check_without_digest(driver, failures, page.as_uri(), games)
            check_failures(driver, failures, page.as_uri(), games)
            check_results_cleared(driver, failures, page.as_uri(), games)
            check_seed_and_address(driver, failures, page.as_uri(), games, build, work, downloads)
            check_address_letters(driver, failures, page.as_uri(), games, build, work, downloads)
            check_typed_letters(driver, failures, page.as_uri(), games, build, work, downloads)
            check_code(driver, failures, page.as_uri(), games, build, work, downloads)
            check_form(driver, failures, page.as_uri(), games)
            check_spoilers(driver, failures, page.as_uri(), games)
            check_map(driver, failures, page.as_uri(), games, work, downloads)
            check_large_file(driver, failures, page.as_uri(), games, build, work, downloads)
            check_layout(driver, failures, page.as_uri(), games, work)
        finally:
            driver.quit()
            server.shutdown()

    for item in failures.items:
        print("FAIL " + item, file=sys.stderr)
    print(f"browser test: {len(CASES) + 1} rolls, {len(failures.audited)} states checked by axe-core, "
          f"{len(failures.items)} failures; screenshots in {work}")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
