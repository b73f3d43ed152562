#!/usr/bin/python3
"""The map in a real browser.

Makes the demo's galaxy (sample game 1, a roll with monsters and artifacts on
at a fixed clock), draws it with `korvane-tools map`, opens it in headless
Chromium and checks what Chromium lays out: one dot per star in use in each
panel, the same colour for the same player in both panels, the flags on the
stars owned out of play and the home mark, no two text boxes intersecting
(getBBox) -- also with the widest names a star can hold -- then keeps the
rendered PNG.

    map_in_chromium.py --tool build/korvane-tools --work DIR
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CLOCK = 1004  # seed 4: players move, five leave play, one star stays with a player out of play
LETTERS = ["ZA"]

# Everything Chromium laid out that the checks need, read in the page.
READ_LAYOUT = """
const svg = document.documentElement;
const toRoot = (e, b) => {
  const m = e.getCTM();
  const xs = [b.x, b.x + b.width].map(x => x * m.a + m.e);
  const ys = [b.y, b.y + b.height].map(y => y * m.d + m.f);
  return {left: Math.min(...xs), right: Math.max(...xs), top: Math.min(...ys), bottom: Math.max(...ys)};
};
const panels = [...svg.querySelectorAll('g.panel')].map(p => ({
  role: p.dataset.role,
  stars: [...p.querySelectorAll('g.star')].map(g => ({
    index: Number(g.dataset.star),
    owner: Number(g.dataset.owner),
    dots: g.querySelectorAll('circle.star-dot').length,
    flagged: g.querySelector('.out-of-play') !== null,
    home: g.querySelector('.home') !== null,
    fill: getComputedStyle(g.querySelector('circle.star-dot')).fill,
    labelled: g.querySelector('text.label') !== null,
    dot: toRoot(g.querySelector('circle.star-dot'), g.querySelector('circle.star-dot').getBBox()),
  })),
}));
const texts = [...svg.querySelectorAll('text')].map(t => ({text: t.textContent, box: toRoot(t, t.getBBox())}));
const players = [...svg.querySelectorAll('g.legend-player')].map(g => ({
  player: Number(g.dataset.player),
  before: Number(g.dataset.slotBefore),
  after: Number(g.dataset.slotAfter),
  fill: getComputedStyle(g.querySelector('rect.swatch')).fill,
}));
return {panels, texts, players, width: svg.width.baseVal.value, height: svg.height.baseVal.value,
        circles: svg.querySelectorAll('circle').length, error: document.querySelector('parsererror') !== null};
"""


def run(*command, **kw):
    done = subprocess.run(command, check=True, capture_output=True, text=True, stdin=subprocess.DEVNULL, **kw)
    return done.stdout


def summary_of(tool, game):
    return json.loads(run(tool, "show", "--json", game))


def home_star(summary):
    """The star of slot 0's home colony (one of the first eight colony records)."""
    homes = [c["planet"]["star"] for c in summary["colonies"] if c["position"] < 8 and c["owner"] == 0]
    return homes[0] if homes else None


def browser(profile):
    options = webdriver.ChromeOptions()
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--hide-scrollbars",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    options.binary_location = os.environ.get("CHROMIUM", "/usr/bin/chromium")
    service = Service(os.environ.get("CHROMEDRIVER", "/usr/bin/chromedriver"))
    return webdriver.Chrome(service=service, options=options)


def overlapping(texts):
    def meet(a, b):
        return a["left"] < b["right"] - 0.01 and b["left"] < a["right"] - 0.01 and \
            a["top"] < b["bottom"] - 0.01 and b["top"] < a["bottom"] - 0.01
    return [(a["text"], b["text"]) for i, a in enumerate(texts) for b in texts[i + 1:] if meet(a["box"], b["box"])]


def covered_dots(layout):
    """Pairs of dots of one panel that overlap: no dot may hide another."""
    problems = []
    for p in layout["panels"]:
        dots = [(s["index"], s["dot"]) for s in p["stars"]]
        for i, (a, da) in enumerate(dots):
            for b, db in dots[i + 1:]:
                ax, ay = (da["left"] + da["right"]) / 2, (da["top"] + da["bottom"]) / 2
                bx, by = (db["left"] + db["right"]) / 2, (db["top"] + db["bottom"]) / 2
                reach = (da["right"] - da["left"]) / 2 + (db["right"] - db["left"]) / 2
                if ((ax - bx) ** 2 + (ay - by) ** 2) ** 0.5 < reach - 0.01:
                    problems.append(f"{p['role']}: the dots of stars {a} and {b} overlap")
    return problems


def check(layout, before_game, after_game):
    problems = []
    if layout["error"]:
        return ["Chromium could not parse the map"], 0, 0
    before, after = before_game["stars"], after_game["stars"]
    panels = {p["role"]: p for p in layout["panels"]}
    for role, game in (("before", before_game), ("after", after_game)):
        stars, drawn = game["stars"], panels[role]["stars"]
        if [s["index"] for s in drawn] != list(range(len(stars))):
            problems.append(f"{role}: stars drawn {[s['index'] for s in drawn]}, {len(stars)} in use")
        problems += [f"{role}: star {s['index']} has {s['dots']} dots" for s in drawn if s["dots"] != 1]
        # Flagged: owned by a slot at or past the player count.
        in_play = game["header"]["player_count"]
        flagged = {s["index"] for s in drawn if s["flagged"]}
        out = {s["index"] for s in stars if in_play <= s["owner"] < 8}
        if flagged != out:
            problems.append(f"{role}: stars {sorted(flagged)} flagged, {sorted(out)} owned out of play")
        homes = [s["index"] for s in drawn if s["home"]]
        if homes != [home_star(game)]:
            problems.append(f"{role}: home marked at {homes}, slot 0's home colony is at star {home_star(game)}")
    if layout["circles"] != len(before) + len(after):
        problems.append(f"{layout['circles']} circles for {len(before) + len(after)} stars")

    # The run moves a settled star with its player: owned after, it is the same player's.
    b_fill = {s["index"]: s["fill"] for s in panels["before"]["stars"]}
    a_fill = {s["index"]: s["fill"] for s in panels["after"]["stars"]}
    same = [i for i, s in enumerate(before) if 0 <= s["colonize_player"] < 8 and 0 <= after[i]["owner"] < 8]
    moved = [i for i in same if after[i]["owner"] != before[i]["owner"]]
    problems += [f"star {i}: {b_fill[i]} before, {a_fill[i]} after" for i in same if b_fill[i] != a_fill[i]]
    colours = {before[i]["colonize_player"]: b_fill[i] for i in same}
    if len(set(colours.values())) != len(colours):
        problems.append(f"two players share a colour: {colours}")
    # The legend's swatch is the colour of the player's stars in both panels.
    for p in layout["players"]:
        for role, slot, stars in (("before", p["before"], before), ("after", p["after"], after)):
            fills = {s["fill"] for s in panels[role]["stars"] if slot >= 0 and stars[s["index"]]["owner"] == slot}
            if fills - {p["fill"]}:
                problems.append(f"player {p['player']}: swatch {p['fill']}, {role} stars of slot {slot} {fills}")

    if not any(t["text"].startswith("Korvane ") for t in layout["texts"]):
        problems.append("no title block names the version")
    return problems + text_problems(layout) + covered_dots(layout), len(same), len(moved)


def text_problems(layout):
    problems = [f"texts overlap: {a!r} and {b!r}" for a, b in overlapping(layout["texts"])]
    outside = [t["text"] for t in layout["texts"]
               if t["box"]["left"] < 0 or t["box"]["top"] < 0 or
               t["box"]["right"] > layout["width"] or t["box"]["bottom"] > layout["height"]]
    return problems + [f"text outside the picture: {t!r}" for t in outside]


# The widest names a star can have (14 characters), to put the width
# estimate to the test: capitals, wide small letters, signs, Latin-1.
WIDE_NAMES = [b"WWWWWWWWWWWWWW", b"MMMMMMMMMMMMMM", b"mmmmmmmmmmmmmm", b"%%%%%%%%%%%%%%", b"@@@@@@@@@@@@@@",
              bytes([0xC6]) * 14, b"OQGDHNUOQGDHNU", b"00000000000000", bytes([0xC6, 0xE6, 0xD8, 0xF8]) * 3 + b"WW"]


def with_wide_names(game, summary, out):
    """The game with every star whose name occurs once in the file renamed to a widest name, and
    three of them at one point, whose dots must still all show."""
    data = bytearray(open(game, "rb").read())
    renamed = 0
    records = []
    for k, star in enumerate(summary["stars"]):
        name = star["name"].encode("latin-1") + b"\0"
        at = data.find(name)
        if at < 0 or data.find(name, at + 1) >= 0:
            continue
        data[at:at + 15] = WIDE_NAMES[k % len(WIDE_NAMES)] + b"\0"
        records.append(at)
        renamed += 1
    for at in records[1:3]:
        data[at + 15:at + 19] = data[records[0] + 15:records[0] + 19]  # x and y
    open(out, "wb").write(data)
    return renamed


def layout_of(driver, svg):
    driver.get("file://" + svg)
    return driver.execute_script(READ_LAYOUT)


def unlabelled(layout):
    return sum(not s["labelled"] for p in layout["panels"] for s in p["stars"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    for name in ("save5.gam", "save6.gam", "species.new", "map.svg", "map.png", "wide.gam", "wide.svg"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    run(args.tool, "sample", "--seed", "1", "-o", work)
    run(args.tool, "roll", *LETTERS, "--clock", str(CLOCK), "-C", work)
    save5, save6, svg = (os.path.join(work, n) for n in ("save5.gam", "save6.gam", "map.svg"))
    run(args.tool, "map", save5, save6, "--species", os.path.join(work, "species.new"), "-o", svg)
    before, after = summary_of(args.tool, save5), summary_of(args.tool, save6)

    wide_game, wide_svg = os.path.join(work, "wide.gam"), os.path.join(work, "wide.svg")
    renamed = with_wide_names(save5, before, wide_game)
    run(args.tool, "map", wide_game, "-o", wide_svg)

    png = os.path.join(work, "map.png")
    with tempfile.TemporaryDirectory() as profile:
        driver = browser(profile)
        try:
            wide = layout_of(driver, wide_svg)
            layout = layout_of(driver, svg)
            size = {"width": int(layout["width"]), "height": int(layout["height"]), "deviceScaleFactor": 1,
                    "mobile": False}
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", size)
            driver.save_screenshot(png)
        finally:
            driver.quit()

    problems, same, moved = check(layout, before, after)
    if not moved:
        problems.append("no player moved to another slot: the colour check proves nothing")
    if renamed < 24:
        problems.append(f"only {renamed} stars got the widest names")
    problems += [f"widest names: {p}" for p in text_problems(wide) + covered_dots(wide)]
    if os.path.getsize(png) < 20000:
        problems.append(f"the screenshot is only {os.path.getsize(png)} bytes: the map was not drawn")
    for p in problems:
        print("map_in_chromium:", p, file=sys.stderr)
    if problems:
        return 1
    print(f"map_in_chromium: {len(before['stars'])} + {len(after['stars'])} stars, one dot each; {same} stars held by "
          f"the same player in both panels ({moved} of them under another slot number) in one colour; "
          f"{len(layout['texts'])} texts without overlap ({unlabelled(layout)} stars unlabelled); "
          f"with the widest names on {renamed} stars, {len(wide['texts'])} texts without overlap "
          f"({unlabelled(wide)} stars unlabelled); {png}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
