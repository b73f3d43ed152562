#!/usr/bin/env python3
"""The species workshop in headless Chromium: the bundled catalogue as 20
entries, edits of several kinds, a refused value shown with the packer's own
message and the downloads withheld, species.new downloaded and held byte for
byte to `korvane-tools species pack` of the same JSON, edits kept over a
reload and dropped by "back to the bundled catalogue", axe-core in each
state, and no sideways scrolling at 380 px."""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from browser_test import AXE, Failures, audit, start_chromium, text_of, wait_for_download  # noqa: E402


def open_workshop(driver, url):
    driver.get(url)
    WebDriverWait(driver, 60).until(lambda d: d.find_element(By.ID, "species-source").text.startswith("Editing"))


def edit(driver, element_id, value):
    field = driver.find_element(By.ID, element_id)
    field.clear()
    field.send_keys(value)


def kept_json(driver):
    return driver.execute_script("return localStorage.getItem('korvane-species-json');")


def tools_pack(tools, work, text):
    """korvane-tools species pack of the text: (status, the bytes or None, the messages without the input's name)."""
    source, target = work / "workshop.json", work / "packed.new"
    source.write_text(text)
    target.unlink(missing_ok=True)
    run = subprocess.run([tools, "species", "pack", str(source), "-o", str(target)], capture_output=True, text=True)
    prefix = f"korvane-tools: {source}: "
    messages = [line[len(prefix):] for line in run.stderr.splitlines()
                if line.startswith(prefix) and not line.endswith("; nothing written")]
    return run.returncode, target.read_bytes() if target.exists() else None, messages


def check_workshop(driver, failures, url, tools, work, downloads):
    open_workshop(driver, url)
    entries = driver.find_elements(By.CSS_SELECTOR, "#species-entries fieldset")
    failures.check("entries", "the bundled catalogue as 20 entries", len(entries) == 20, str(len(entries)))
    bundled_name = driver.find_element(By.ID, "sp-0-name").get_attribute("value")
    kinds = driver.execute_script(
        "const f = document.querySelectorAll('#species-entries fieldset')[0];"
        "return ['text', 'number', 'checkbox'].map((t) => f.querySelectorAll('input[type=' + t + ']').length);")
    failures.check("entries", "texts, numbers and trait checkboxes", all(n > 0 for n in kinds), str(kinds))
    failures.check("entries", "the packer's limit of a name beside it",
                   text_of(driver, "sp-0-name-hint") == "text, at most 20 characters", text_of(driver, "sp-0-name-hint"))
    # Edits of each kind.
    edit(driver, "sp-0-name", "Quill")
    edit(driver, "sp-1-profile-food_bonus", "2")
    edit(driver, "sp-3-personality", "-3")
    trait = driver.find_element(By.CSS_SELECTOR, "#species-entries fieldset:nth-of-type(3) input[type=checkbox]")
    trait_before = trait.is_selected()
    trait.click()
    failures.check("edits", "a trait's checkbox toggles", trait.is_selected() != trait_before)
    # The console before axe-core runs: it reads the style sheets in ways the page's policy refuses.
    log = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    failures.check("page", "no error or policy violation in the console", log == [], "\n".join(log))
    audit(driver, failures, "workshop with edits")

    # Refused values: the packer's messages, next to their fields, and nothing to download.
    for field_id, value in (("sp-4-profile-research_bonus", "200"), ("sp-5-race_name", "x" * 40)):
        edit(driver, field_id, value)
        status, packed, expected = tools_pack(tools, work, kept_json(driver))
        shown = text_of(driver, field_id + "-problem")
        failures.check("refused", f"{field_id} = {value[:8]}: the packer refuses it too", status != 0 and packed is None)
        failures.check("refused", f"{field_id}: the packer's own message beside the field",
                       len(expected) == 1 and shown == expected[0], f"page {shown!r}, tools {expected!r}")
        failures.check("refused", f"{field_id}: marked invalid",
                       driver.find_element(By.ID, field_id).get_attribute("aria-invalid") == "true")
        for link in ("species-new-download", "species-json-download"):
            failures.check("refused", f"{field_id}: {link} withheld",
                           driver.find_element(By.ID, link).get_attribute("href") is None)
        audit(driver, failures, f"workshop refusing {field_id}")
        edit(driver, field_id, "1" if field_id.endswith("bonus") else "Mended")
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
                   and json.loads(unpacked)["species"][1]["profile"]["food_bonus"] == 2)

    # Kept over a reload, dropped by going back to the bundled catalogue.
    open_workshop(driver, url)
    failures.check("storage", "edits survive a reload",
                   driver.find_element(By.ID, "sp-0-name").get_attribute("value") == "Quill"
                   and driver.find_element(By.ID, "sp-3-personality").get_attribute("value") == "-3")
    driver.find_element(By.ID, "species-reset").click()
    failures.check("storage", "back to the bundled catalogue",
                   driver.find_element(By.ID, "sp-0-name").get_attribute("value") == bundled_name
                   and kept_json(driver) is None)

    # A chosen file: the downloaded species.new opens with its edits; a short one is refused.
    chooser = driver.find_element(By.ID, "species-file")
    chooser.send_keys(str(downloads / "species.new"))
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "sp-0-name").get_attribute("value") == "Quill")
    short = work / "short.new"
    short.write_bytes(saved[:100])
    chooser.send_keys(str(short))
    WebDriverWait(driver, 10).until(lambda d: "cannot be opened" in d.find_element(By.ID, "species-source").text)
    failures.check("open", "a short file is refused and the catalogue kept",
                   driver.find_element(By.ID, "sp-0-name").get_attribute("value") == "Quill",
                   text_of(driver, "species-source"))

    # No sideways scrolling on a narrow screen.
    driver.set_window_size(380, 900)
    width = driver.execute_script("return [document.documentElement.scrollWidth, document.documentElement.clientWidth];")
    failures.check("layout", "no sideways scrolling at 380 px", width[0] <= width[1], str(width))
    driver.save_screenshot(str(work / "species-380.png"))
    audit(driver, failures, "workshop at 380 px")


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
        finally:
            driver.quit()
    for item in failures.items:
        print("FAIL " + item, file=sys.stderr)
    print(f"species test: {len(failures.audited)} states checked by axe-core, {len(failures.items)} failures")
    return 1 if failures.items else 0


if __name__ == "__main__":
    sys.exit(main())
