#!/usr/bin/python3
"""The page's speed in headless Chromium against the same calls natively: one
roll as the page makes it (korvane.roll), every roll of a game made a piece
at a time as a worker of the page makes them (rollsStart, rollsAdvance,
rollsSelect), and, on the page itself, the 1,999 rolls shared out among its
workers, from the press of "Show the rolls" to the table, on the page's own
clock, with where that time goes. Each figure is a median, with its spread.
A benchmark, not a test: it prints its figures and fails only when it cannot
measure.

usage: page_bench.py --page build-web/korvane-web/index.html --build build
"""

import argparse
import base64
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser_test  # noqa: E402  (the same Chromium as the browser test)

LETTERS = ["d"]
ROUNDS = 5  # of the page's 1,999 rolls

# One roll, and beside it what bounds its crossing: the game it made copied
# into an array of its own, as the page's worker keeps it, and the same copy
# with no module at all, into a new array and into one already in use. The
# browser's clock may tell no finer than a tenth of a millisecond: each is
# timed some milliseconds' worth of calls at a time (the count beside it),
# in turns, round after round, the first rounds left out while the browser
# compiles the module again for speed.
IN_BROWSER = """
const [encoded, letters, done] = arguments;
const game = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
createKorvane().then((k) => {
  const held = new Uint8Array(game.length);
  const calls = {
    roll: [50, (clock) => k.roll(letters, clock, game, null)],
    kept: [20, (clock) => k.roll(letters, clock, game, null).output.slice()],
    fresh: [20, () => game.slice()],
    into: [500, () => held.set(game)],
  };
  const times = Object.fromEntries(Object.keys(calls).map((name) => [name, []]));
  let clock = 1;
  for (let round = 0; round < 70; ++round)
    for (const [name, [count, call]] of Object.entries(calls)) {
      const start = performance.now();
      for (let i = 0; i < count; ++i) call(clock++);
      if (round >= 10) times[name].push((performance.now() - start) / count);
    }
  times.rolls = [];
  times.rows = [];
  times.json = [];
  for (let i = 0; i < 3; ++i) {
    const start = performance.now();
    k.rollsStart(letters, game, null, null);
    while (k.rollsAdvance(50) < k.rollCount);
    const made = performance.now();
    k.rollsSelect([], '', 0);
    const end = performance.now();
    times.rolls.push(end - start);
    times.rows.push(made - start);
    times.json.push(end - made);
  }
  done({times: times, processors: navigator.hardwareConcurrency});
}).catch((error) => done({error: String(error)}));
"""


def native(build):
    out = subprocess.run([str(build / "web" / "korvane_page_bench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            times.setdefault(b["run_name"], []).append(b["real_time"])
    return {"roll": times["BM_PageRoll"], "rolls": times["BM_PageRolls"], "rows": times["BM_PageRollsRows"],
            "json": times["BM_PageRollsJson"]}


# On the page's own clock: from the press (the click as the page gets it) to the table shown (the page's mark
# that it has shown the rows, set once the table is in the page), with the messages on the way.
TIMED_ON_THE_PAGE = """
window.timedRolls = [];
window.longTasks = [];
window.pressed = 0;
document.addEventListener('click', (event) => {
  if (event.target.id === 'rolls-run') window.pressed = performance.now();
}, true);
new MutationObserver(() => window.timedRolls.push({shown: performance.now() - window.pressed, messages: window.messages}))
  .observe(document.body, {attributes: true, attributeFilter: ['data-explored']});
// The page stays responsive while it rolls: the tasks of 50 ms or more on its own thread meanwhile.
new PerformanceObserver((list) => {
  for (const task of list.getEntries())
    if (window.pressed > 0 && task.startTime >= window.pressed) window.longTasks.push(task.duration);
}).observe({type: 'longtask'});
"""

# Each message between the page and its workers, seen from the page, from the page's first script on.
WATCHED_WORKERS = """
window.messages = [];
const PageWorker = window.Worker;
let workers = 0;
window.Worker = class extends PageWorker {
  constructor(...args) {
    super(...args);
    this.number = workers++;
    this.addEventListener('message', (event) => window.messages.push(
      {worker: this.number, at: performance.now() - window.pressed, id: event.data.id, kind: event.data.kind}));
  }
  postMessage(message, transfer) {
    if (message.op !== 'module')
      window.messages.push({worker: this.number, at: performance.now() - window.pressed, id: message.id, op: message.op});
    super.postMessage(message, transfer);
  }
};
"""


def phases(messages):
    """Where a press's time went, from the messages of that press, in milliseconds: until the count of rolls the
    query needs is answered, then until the last share's rows are made (its last progress), until the last
    share has selected its rows and made their JSON, the merge of the shares, the shown rows' hashes (their
    rolls made again and digested)."""
    asked = {(m["worker"], m["id"]): m["op"] for m in messages if "op" in m}
    last = {}
    for m in messages:
        if "kind" in m:
            op = asked.get((m["worker"], m["id"]))
            last[(op, m["kind"])] = max(last.get((op, m["kind"]), 0), m["at"])
    rolls_asked = min(m["at"] for m in messages if m.get("op") == "rolls")
    needed = last.get(("needed", "done"), rolls_asked)
    rows = last[("rolls", "progress")]
    selected = last[("rolls", "done")]
    hashes_asked = min((m["at"] for m in messages if m.get("op") == "hashes"), default=selected)
    hashed = last.get(("hashes", "done"), hashes_asked)
    return {"needed": needed, "rows": rows - rolls_asked, "selected": selected - rows, "merge": hashes_asked - selected,
            "hashes": hashed - hashes_asked, "end": hashed}


def on_the_page(driver, url, game):
    """The 1,999 rolls as a player makes them, sorted so that every roll is made: the workers, the progress,
    the table; the first time on a page (the workers that share the rolls out start as the rolls' part of the
    page opens) and again; then the page's first 20 rows unsorted, for which only those 20 rolls are made."""
    first, again, unsorted, long_tasks = [], [], [], []
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCHED_WORKERS})
    for _ in range(ROUNDS):
        browser_test.open_page(driver, url)
        driver.execute_script(TIMED_ON_THE_PAGE)
        browser_test.choose_game(driver, game)
        driver.find_element(By.ID, "letter-d").click()
        driver.find_element(By.ID, "explore-toggle").click()
        Select(driver.find_element(By.ID, "rolls-sort")).select_by_value("monsters")
        for count in (1, 2, 3):
            if count == 3:
                Select(driver.find_element(By.ID, "rolls-sort")).select_by_value("seed")  # seed order: no sort
            driver.execute_script("window.messages = [];")
            driver.find_element(By.ID, "rolls-run").click()
            WebDriverWait(driver, 60, poll_frequency=0.005).until(
                lambda d: d.execute_script("return document.body.dataset.explored === arguments[0];", str(count)))
        times = driver.execute_script("return window.timedRolls;")
        for table, timed in zip((first, again, unsorted), times):
            table.append(dict(phases(timed["messages"]), shown=timed["shown"]))
        long_tasks += driver.execute_script("return window.longTasks;")
    return first, again, unsorted, long_tasks


def spread(times):
    """median (lowest quarter .. highest quarter)"""
    quarters = statistics.quantiles(times, n=4) if len(times) > 1 else [times[0]] * 3
    return quarters[1] if len(times) > 1 else times[0], quarters[0], quarters[2]


def figure(times, digits=1, unit="ms"):
    """A time in milliseconds, told in `unit` (ms or us)."""
    scale = 1000 if unit == "us" else 1
    middle, low, high = (t * scale for t in spread(times))
    return f"{middle:.{digits}f}{unit} ({low:.{digits}f}-{high:.{digits}f})"


def median_of(presses, key):
    return statistics.median(p[key] for p in presses)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, type=pathlib.Path)
    parser.add_argument("--build", required=True, type=pathlib.Path, help="the native build")
    options = parser.parse_args()
    build = options.build.resolve()
    load = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="korvane-page-bench-") as work:
        work = pathlib.Path(work)
        subprocess.run([str(build / "korvane-sample"), str(work / "game"), "3"], check=True, stdout=subprocess.DEVNULL)
        game = work / "game" / "save5.gam"
        driver = browser_test.start_chromium(work, work / "profile")
        try:
            driver.set_script_timeout(300)
            url = options.page.resolve().as_uri()
            browser_test.open_page(driver, url)
            browser = driver.execute_async_script(IN_BROWSER, base64.b64encode(game.read_bytes()).decode(), LETTERS)
            if "error" in browser:
                raise SystemExit("page_bench.py: " + browser["error"])
            first, again, unsorted, long_tasks = on_the_page(driver, url, game)
        finally:
            driver.quit()
    ours = native(build)
    ran = browser["times"]
    # The machine may be shared: how loaded it was, as the figures are read with it.
    print(f"load average {load:.1f} at the start, {os.getloadavg()[0]:.1f} at the end, {os.cpu_count()} processors")
    print("each figure: the median, then the lowest and highest quarter's bounds, of 60 rounds of calls, 3 times all")
    print(f"the rolls, 5 native repetitions, {ROUNDS} pages")
    print("native: the C library's allocator set as korvane-tools rolls sets it (freed memory kept)")
    print(f"{'':34}{'Chromium':>24}{'native':>24}{'ratio':>8}")
    for name, key, unit in (("one roll (korvane.roll)", "roll", "us"),
                            ("1,999 rolls (rollsStart..Select)", "rolls", "ms"),
                            ("  the rows (rollsStart..Advance)", "rows", "ms"),
                            ("  their JSON (rollsSelect)", "json", "ms")):
        ratio = spread(ran[key])[0] / spread(ours[key])[0]
        print(f"{name:34}{figure(ran[key], unit=unit):>24}{figure(ours[key], unit=unit):>24}{ratio:>7.2f}x")
    print("the crossing's floor, in Chromium:")
    for name, key, how in (("  one roll, its game copied out", "kept",
                            "korvane.roll, then output.slice(), as the page's worker keeps the game"),
                           ("  208,000 bytes into a new array", "fresh", "no module: game.slice()"),
                           ("  208,000 bytes into one in use", "into", "no module: held.set(game)")):
        print(f"{name:34}{figure(ran[key], unit='us'):>24}  ({how})")
    shown = [p["shown"] for p in again]
    print(f"1,999 rolls on the page, to table   {median_of(first, 'shown'):>6.0f}ms  (sorted, 20 shown: first on a page;"
          f" {statistics.median(shown):.0f} ms again, {min(shown):.0f}-{max(shown):.0f}; the browser tells "
          f"{browser['processors']} processors)")
    for when, presses in (("first", first), ("again", again)):
        print(f"  {when} (ms): the count of rolls needed {median_of(presses, 'needed'):.0f}, the rows made "
              f"{median_of(presses, 'rows'):.0f}, then each share's "
              f"selection and its JSON {median_of(presses, 'selected'):.0f}, the merge {median_of(presses, 'merge'):.0f},"
              f" the 20 rows' hashes {median_of(presses, 'hashes'):.0f}, the table "
              f"{median_of(presses, 'shown') - median_of(presses, 'end'):.0f}")
    print(f"{'the first 20 rows, unsorted':34}{median_of(unsorted, 'shown'):>6.0f}ms  "
          f"({median_of(unsorted, 'shown') / median_of(again, 'shown'):.2f}x the sorted table: only the 20 rolls shown "
          "are made)")
    tasks = ", ".join(f"{t:.0f} ms" for t in long_tasks) or "none"
    print(f"{'tasks of 50 ms or more on the page while it rolls':50}{tasks}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
