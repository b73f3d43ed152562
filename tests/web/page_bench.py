#!/usr/bin/python3
"""The page's speed in headless Chromium against the same calls natively: one
roll as the page makes it (korvane.roll), every roll of a game made a piece
at a time as a worker of the page makes them (rollsStart, rollsAdvance,
rollsSelect), and, on the page itself, the 1,999 rolls shared out among its
workers, from the press of "Show the rolls" to the table, on the page's own
clock. Each figure is a median. A benchmark, not a test: it prints its
figures and fails only when it cannot measure.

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

IN_BROWSER = """
const [encoded, letters, done] = arguments;
const game = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
createKorvane().then((k) => {
  // The browser's clock may tell no finer than a tenth of a millisecond: the rolls are timed ten at a time.
  const roll = [];
  for (let clock = 1; clock <= 600; clock += 10) {
    const start = performance.now();
    for (let i = 0; i < 10; ++i) k.roll(letters, clock + i, game, null);
    roll.push((performance.now() - start) / 10);
  }
  const rolls = [], rows = [], json = [];
  for (let i = 0; i < 3; ++i) {
    const start = performance.now();
    k.rollsStart(letters, game, null, null);
    while (k.rollsAdvance(50) < k.rollCount);
    const made = performance.now();
    k.rollsSelect([], '', 0);
    const end = performance.now();
    rolls.push(end - start);
    rows.push(made - start);
    json.push(end - made);
  }
  done({roll: median(roll.slice(10)), rolls: median(rolls), rows: median(rows), json: median(json),
        processors: navigator.hardwareConcurrency});
}).catch((error) => done({error: String(error)}));
"""


def native(build):
    out = subprocess.run([str(build / "web" / "korvane_page_bench"), "--benchmark_format=json",
                          "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    medians = {b["run_name"]: b["real_time"] for b in json.loads(out)["benchmarks"] if b["aggregate_name"] == "median"}
    return {"roll": medians["BM_PageRoll"], "rolls": medians["BM_PageRolls"], "rows": medians["BM_PageRollsRows"],
            "json": medians["BM_PageRollsJson"]}


# On the page's own clock: from the press (the click as the page gets it) to the table shown (the page's mark
# that it has shown the rows, set once the table is in the page).
TIMED_ON_THE_PAGE = """
window.timedRolls = [];
window.longTasks = [];
let pressed = 0;
document.addEventListener('click', (event) => {
  if (event.target.id === 'rolls-run') pressed = performance.now();
}, true);
new MutationObserver(() => window.timedRolls.push(performance.now() - pressed))
  .observe(document.body, {attributes: true, attributeFilter: ['data-explored']});
// The page stays responsive while it rolls: the tasks of 50 ms or more on its own thread meanwhile.
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) if (pressed > 0 && task.startTime >= pressed) window.longTasks.push(task.duration);
}).observe({type: 'longtask'});
"""


def on_the_page(driver, url, game):
    """The 1,999 rolls as a player makes them, sorted so that every roll is made: the workers, the progress,
    the table; the first time on a page (the workers that share the rolls out start as the rolls' part of the
    page opens) and again; then the page's first 20 rows unsorted, for which only those 20 rolls are made."""
    first, again, unsorted, long_tasks = [], [], [], []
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
            driver.find_element(By.ID, "rolls-run").click()
            WebDriverWait(driver, 60, poll_frequency=0.005).until(
                lambda d: d.execute_script("return document.body.dataset.explored === arguments[0];", str(count)))
        times = driver.execute_script("return window.timedRolls;")
        first.append(times[0])
        again.append(times[1])
        unsorted.append(times[2])
        long_tasks += driver.execute_script("return window.longTasks;")
    return statistics.median(first), statistics.median(again), long_tasks, statistics.median(unsorted)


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
            page = on_the_page(driver, url, game)
        finally:
            driver.quit()
    ours = native(build)
    # The machine may be shared: how loaded it was, as the figures are read with it.
    print(f"load average {load:.1f} at the start, {os.getloadavg()[0]:.1f} at the end, {os.cpu_count()} processors")
    print(f"{'':34}{'Chromium':>10}{'native':>10}{'ratio':>8}")
    print("native: the C library's allocator set as korvane-tools rolls sets it (freed memory kept)")
    for name, key in (("one roll (korvane.roll)", "roll"), ("1,999 rolls (rollsStart..Select)", "rolls"),
                      ("  the rows (rollsStart..Advance)", "rows"), ("  their JSON (rollsSelect)", "json")):
        print(f"{name:34}{browser[key]:>8.2f}ms{ours[key]:>8.2f}ms{browser[key] / ours[key]:>7.2f}x")
    print(f"{'1,999 rolls on the page, to table':34}{page[0]:>8.0f}ms  (sorted, 20 shown: first on a page; "
          f"{page[1]:.0f} ms again; the browser tells {browser['processors']} processors)")
    print(f"{'the first 20 rows, unsorted':34}{page[3]:>8.0f}ms  ({page[3] / page[1]:.2f}x the sorted table: "
          "only the 20 rolls shown are made)")
    tasks = ", ".join(f"{t:.0f} ms" for t in page[2]) or "none"
    print(f"{'tasks of 50 ms or more on the page while it rolls':50}{tasks}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
