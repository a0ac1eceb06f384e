#!/usr/bin/env python3
"""Writes the workbooks that the XLSX reader's tests read, with real tools:
openpyxl, and LibreOffice (from a flat OpenDocument spreadsheet written
here). Run from this folder with the system python3: python3 make_xlsx_fixtures.py"""
import datetime
import os
import shutil
import subprocess
import tempfile

import openpyxl

# openpyxl: two sheets, shared strings, numbers, a date, a boolean.
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Erste"
ws["A1"] = "Name"
ws["B1"] = "Menge"
ws["A2"] = "\u00c4pfel & Birnen"
ws["B2"] = 12
ws["A3"] = "<Grad 5\u00b0 \u20ac>"
ws["B3"] = 2.5
ws["C3"] = True
ws["A4"] = datetime.datetime(2024, 3, 5)
ws2 = wb.create_sheet("Zweite")
ws2["B2"] = "Name"  # shared with the first sheet
ws2["C10"] = -7
wb.save("xlsx_openpyxl.xlsx")

# LibreOffice: the same kind of content, from a flat ODS document.
FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Tabelle A">
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>Artikel</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>Preis</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>Gr\u00fc\u00dfe &amp; K\u00fcsse</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="19.99"><text:p>19.99</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell office:value-type="date" office:date-value="2024-03-05"><text:p>05.03.2024</text:p></table:table-cell>
    <table:table-cell office:value-type="float" office:value="-3"><text:p>-3</text:p></table:table-cell>
   </table:table-row>
  </table:table>
  <table:table table:name="Tabelle B">
   <table:table-row>
    <table:table-cell office:value-type="string"><text:p>Artikel</text:p></table:table-cell>
    <table:table-cell office:value-type="string"><text:p>&lt;\u20ac&gt;</text:p></table:table-cell>
   </table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
"""
work = tempfile.mkdtemp()
try:
    src = os.path.join(work, "xlsx_libreoffice.fods")
    with open(src, "w", encoding="utf-8") as f:
        f.write(FODS)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
                    "--norestore", "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", work, src],
                   check=True, timeout=240)
    shutil.copy(os.path.join(work, "xlsx_libreoffice.xlsx"), "xlsx_libreoffice.xlsx")
finally:
    shutil.rmtree(work)
