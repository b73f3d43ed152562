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

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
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

    def check(self, case, what, ok, detail=""):
        if not ok:
            self.items.append(f"{case}: {what}" + (f"\n{detail}" if detail else ""))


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
    subprocess.run(words, input=b"\n" * 8, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    return folder


def roll_on_page(driver, url, game, species, switches, deltas, clock):
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))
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
    tools_command = text_of(driver, "tools-command")
    failures.check(name, "the tools' command shown", tools_command == (native / "repeat.txt").read_text(), tools_command)
    catalogue = species or build / "species.new"
    tools_dir = tools_roll(build, work, name, tools_command, game, catalogue)
    tools_game = tools_dir / "save6.gam"
    failures.check(name, "the tools' roll completes as the page's", tools_game.exists() == native_completes)

    if not native_completes:
        failures.check(name, "a stop says so", visible(driver, "stopped"))
        failures.check(name, "a stop offers no file", not visible(driver, "made"))
        failures.check(name, "a stop leaves no link to a file",
                       driver.find_element(By.ID, "download").get_attribute("href") is None)
        return

    failures.check(name, "the stop notice is hidden", not visible(driver, "stopped"))
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.reported === '1';"))
    # The spoiler log and the map, as the tools write them for the game the tools' roll made.
    tools = str(build / "korvane-tools")
    label = ["--letters", " ".join(args), "--clock", str(clock), "--species", str(catalogue), str(game), str(tools_game)]
    expected = {
        "summary": tools_output([tools, "diff", "--summary"] + label),
        "log": tools_output([tools, "diff"] + label),
    }
    for element, text in expected.items():
        page_text = text_of(driver, element)
        failures.check(name, f"{element} as the tools write it", page_text == text, line_diff(text, page_text))
        failures.check(name, f"{element} as the native page roll", page_text == (native / f"{element}.txt").read_text())
    failures.check(name, "map drawn", driver.execute_script(
        "const m = document.getElementById('map'); return m.complete && m.naturalWidth > 0;"))
    tools_map = tools_output([tools, "map", "--species", str(catalogue), str(game), str(tools_game)])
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
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))
    errors = [entry["message"] for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
    failures.check("page", "the page loads without an error", errors == [], "\n".join(errors))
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
    failures.check("page", "a clock that is not whole seconds is refused",
                   field.get_attribute("aria-invalid") == "true" and visible(driver, "clock-error")
                   and not visible(driver, "result") and driver.execute_script("return document.activeElement.id;") == "clock")
    resources = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name);")
    failures.check("page", "no request beyond the page's folder",
                   all(r.startswith(url.rsplit("/", 1)[0]) for r in resources), str(resources))


def check_drop(driver, failures, url, build, work):
    """A saved game dropped on its box is the one rolled; a catalogue dropped and then put aside is not used."""
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))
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
    """Every roll of a game, selected and sorted on the page as `korvane-tools rolls` does; one of them rolled."""
    game = games["sample3"]
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))
    driver.find_element(By.ID, "game").send_keys(str(game))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    driver.find_element(By.ID, "letter-d").click()
    driver.find_element(By.ID, "explore-toggle").click()
    where = driver.find_element(By.ID, "rolls-where")

    def explore(condition, sort, order, limit):
        where.clear()
        where.send_keys(condition)
        Select(driver.find_element(By.ID, "rolls-sort")).select_by_value(sort)
        Select(driver.find_element(By.ID, "rolls-order")).select_by_value(order)
        field = driver.find_element(By.ID, "rolls-limit")
        field.clear()
        field.send_keys(limit)
        done = driver.execute_script("return document.body.dataset.explored || '0';")
        driver.find_element(By.ID, "rolls-run").click()
        WebDriverWait(driver, 60).until(lambda d: text_of(d, "rolls-status") != "Making all 1,999 galaxies…")
        return done

    explore("colour=red", "", "", "5")
    failures.check("rolls", "a condition on no column is refused", "not a column" in text_of(driver, "rolls-status"),
                   text_of(driver, "rolls-status"))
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
    hashes = [row.pop("hash") for row in tools["rows"]]
    for row in page["rows"]:
        row.pop("hash")
    failures.check("rolls", "the rows as the tools give them", page == tools)
    table_rows = driver.find_elements(By.CSS_SELECTOR, "#rolls-table tbody tr")
    failures.check("rolls", "one line of the table per row", len(table_rows) == len(tools["rows"]) > 0)
    if not table_rows:
        return
    first = tools["rows"][0]
    table_rows[0].find_element(By.TAG_NAME, "button").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.reported === '1';"))
    failures.check("rolls", "the roll picked is rolled", text_of(driver, "rolled-clock") == str(first["clock"])
                   and text_of(driver, "rolled-seed") == str(first["seed"]))
    failures.check("rolls", "the roll picked makes the game the tools list", text_of(driver, "hash") == hashes[0])


def check_without_digest(driver, failures, url, games):
    """A page from a plain http address gets no digest from the browser: the roll and its report still come."""
    driver.get(url)
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.ready === 'true';"))
    driver.execute_script("Object.defineProperty(window.crypto, 'subtle', {value: undefined});")
    driver.find_element(By.ID, "game").send_keys(str(games["sample7"]))
    WebDriverWait(driver, 10).until(lambda d: text_of(d, "game-info").startswith("Chosen: "))
    driver.find_element(By.ID, "roll").click()
    WebDriverWait(driver, 30).until(lambda d: d.execute_script("return document.body.dataset.reported === '1';"))
    failures.check("no digest", "the log says the hash is unavailable",
                   "SHA-256 unavailable" in text_of(driver, "summary"), text_of(driver, "summary")[:300])
    failures.check("no digest", "no short hash is shown", not visible(driver, "hash-line"))
    failures.check("no digest", "save6.gam is offered", visible(driver, "download"))


def check_narrow(driver, failures, work):
    driver.set_window_size(380, 900)
    time.sleep(0.2)
    overflow = driver.execute_script(
        "return document.documentElement.scrollWidth - document.documentElement.clientWidth;")
    failures.check("page", "no sideways scrolling in a narrow window", overflow <= 0, f"{overflow} px too wide")
    driver.save_screenshot(str(work / "page-narrow.png"))
    driver.set_window_size(1200, 1000)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path, help="the native build")
    parser.add_argument("--work", required=True, type=pathlib.Path)
    options = parser.parse_args()
    work = options.work.resolve()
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
        try:
            for i, case in enumerate(CASES):
                check_case(driver, failures, case, page.as_uri(), games, build, work, downloads)
                if i == 1:
                    driver.execute_script("document.getElementById('result').scrollIntoView();")
                    driver.save_screenshot(str(work / "page-after-roll.png"))
            # The same page from a static web server.
            check_case(driver, failures, ("served over http",) + CASES[1][1:], served, games, build, work, downloads)
            check_page_itself(driver, failures, page.as_uri(), work)
            check_drop(driver, failures, page.as_uri(), build, work)
            check_explore(driver, failures, page.as_uri(), build, work, games, downloads)
            check_without_digest(driver, failures, page.as_uri(), games)
            roll_on_page(driver, page.as_uri(), games["sample3"], None, ["d"], {}, 99)
            check_narrow(driver, failures, work)
        finally:
            driver.quit()
            server.shutdown()

    for item in failures.items:
        print("FAIL " + item, file=sys.stderr)
    print(f"browser test: {len(CASES) + 1} rolls, {len(failures.items)} failures; screenshots in {work}")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
