/*
 * Turns a constant table of help topics into the text of a help file and writes that text to disk.
 * Write asks MakeText for the whole text first and opens the target afterwards, so the file is not
 * touched before the content is complete. MakeText walks the table from GetTopics in its order,
 * cuts a topic's text into paragraphs, breaks these into short lines and converts the pieces to
 * 8-bit characters. The order of the table is therefore the order of the file. No state is kept
 * between calls.
 */
#include "BasicHelpFile.h"
#include <string>
#include <vector>
#include <windows.h>

namespace {

// A row of the table below reads parent id, own id, title, text: {10, 15, ...} is topic 15 under
// topic 10. A new row goes below its parent's row and takes an id that no other row has, since the
// ids are written out as they stand.
typedef CBasicHelpFile::TOPIC T;

// Ids: the work steps from 10, the menus in hundreds, their commands below.
const T kTopics[] = {
    {0, 10, L"Arbeitsablauf",
     L"Mit Kelmio zeichnen Sie die Steuerlogik eines Steuergeräts als Symbole und Verbindungen auf Seiten.\n"
     L"Das Programm erzeugt daraus C-Code, übersetzt ihn mit dem XC16-Compiler und überträgt ihn in das Gerät.\n"
     L"\n"
     L"Der übliche Weg:\n"
     L"1. Programm starten und CAN-Adapter wählen\n"
     L"2. Projekt öffnen oder neu anlegen\n"
     L"3. Symbole auf die Seite ziehen\n"
     L"4. Verdrahten\n"
     L"5. Speichern\n"
     L"6. Compilieren\n"
     L"7. Flashen\n"
     L"Dazu kommen die Befehle für das Steuergerät und der CAN-Monitor.\n"
     L"\n"
     L"Die Unterthemen beschreiben jeden Schritt. Die Befehle der Menüs stehen unter \"Menü ...\"."},
    {10, 11, L"1. Programm starten",
     L"Beim Start zeigt das Hauptfenster die Bereiche \"Symbole\", \"Hardware\", \"CAN\", \"Projekt\", \"Ausgabe\" "
     L"und \"Eigenschaften\".\n"
     L"Wählen Sie unter \"Bearbeiten\" - \"CAN Adapter\" Ihren Adapter und unter \"Bearbeiten\" - \"CAN Baudrate\" "
     L"die Baudrate des Busses.\n"
     L"\"Ausgabe\" meldet dann zum Beispiel \"CAN-Adapter: Started [PEAK PCan USB] @ 500 KBit/s\".\n"
     L"Meldet sie \"Failed to open\", ist der Adapter nicht angeschlossen oder sein Treiber fehlt."},
    {10, 12, L"2. Projekt öffnen",
     L"\"Datei\" - \"Öffnen...\" (Strg+O) zeigt den Dateidialog. Wählen Sie eine Projektdatei (*.vdp) und "
     L"klicken Sie auf \"Öffnen\".\n"
     L"Die Titelleiste nennt danach die Datei, die Seite zeigt die Symbole des Projekts.\n"
     L"Ein neues Projekt beginnen Sie mit \"Datei\" - \"Neu\"."},
    {10, 13, L"3. Symbole zeichnen",
     L"Ziehen Sie ein Symbol mit gedrückter linker Maustaste aus dem Bereich \"Symbole\" auf die Seite, zum "
     L"Beispiel \"Eingang\" oder \"NOT\".\n"
     L"Ein Klick wählt ein Symbol aus; seine Werte ändern Sie im Bereich \"Eigenschaften\".\n"
     L"Mit den Pfeiltasten verschieben Sie die Auswahl, Entf löscht sie, Strg+Z nimmt den letzten Schritt zurück."},
    {10, 14, L"4. Verdrahten",
     L"Schalten Sie mit \"Verdrahtung\" in der Werkzeugleiste (oder F4) in den Verdrahtungsmodus.\n"
     L"Ziehen Sie dann vom Ausgang eines Symbols zum Eingang eines anderen. Ein Eingang nimmt nur eine "
     L"Verbindung an.\n"
     L"Mit \"Standard\" kehren Sie zum Bearbeiten der Symbole zurück."},
    {10, 15, L"5. Speichern",
     L"\"Datei\" - \"Speichern\" (Strg+S) schreibt das Projekt in seine Datei. Ein neues Projekt fragt nach "
     L"dem Dateinamen.\n"
     L"Beim Beenden fragt das Programm, ob ungespeicherte Änderungen gespeichert werden sollen."},
    {10, 16, L"6. Compilieren",
     L"\"Projekt\" - \"Compilieren\" erzeugt den C-Code und übersetzt ihn mit dem XC16-Compiler.\n"
     L"\"Ausgabe\" zeigt den Lauf von \"COMPILER STARTED\" bis \"COMPILER STOPPED\"; solange sind die Befehle "
     L"gesperrt.\n"
     L"Meldet der Compiler Fehler, stehen sie in \"Ausgabe\". Fehlt der Compiler, installieren Sie ihn über "
     L"\"Hilfe\" - \"Download Microchip XC-16 compiler\"."},
    {10, 17, L"7. Flashen",
     L"\"Hardware\" - \"Flash Device\" überträgt das übersetzte Programm seitenweise in das Steuergerät.\n"
     L"Der Dialog endet mit \"Aufgabe erfolgreich beendet.\"; \"Ausgabe\" nennt jede geschriebene Seite.\n"
     L"Lehnt das Gerät eine Seite ab, meldet der Dialog \"Fehler: Programmierfehler.\" mit der Seite. Prüfen Sie "
     L"dann Verkabelung, Baudrate und ProgID und flashen Sie erneut."},
    {10, 18, L"8. Befehle für das Steuergerät",
     L"Im Menü \"Hardware\" lesen Sie mit \"HW Informationen auslesen\" Typ und Stand des Geräts, ändern seine "
     L"\"CAN ProgID\" und \"ECU Baudrate\" und öffnen den \"Speichereditor\".\n"
     L"Antwortet kein Gerät, meldet das Programm den Fehler der Verbindung; es schreibt dann nichts in das Gerät."},
    {10, 19, L"9. CAN-Monitor",
     L"\"Ansicht\" - \"CAN Datenverkehr\" öffnet den CAN-Monitor.\n"
     L"Unter \"Rx (Lesen)\" stehen die empfangenen Botschaften mit Zähler und Zykluszeit, unter \"Tx (Schreiben)\" "
     L"die Botschaften des Projekts, jede mit \"Send\" zum Senden.\n"
     L"Bleibt die Liste leer, prüfen Sie Adapter und Baudrate."},

    {0, 100, L"Menü Datei", L"Befehle für Projektdateien: neu, öffnen, speichern, drucken und beenden."},
    {100, 101, L"Neu", L"Beginnt ein neues, leeres Projekt (Strg+N). Ein geändertes Projekt fragt zuerst, ob es "
                       L"gespeichert werden soll."},
    {100, 102, L"Öffnen...",
     L"Öffnet eine Projektdatei (*.vdp) über den Dateidialog (Strg+O).\n"
     L"Kann die Datei nicht gelesen werden, meldet das Programm dies; das offene Projekt bleibt dann unverändert."},
    {100, 103, L"Wiederherstellen",
     L"Lädt die automatisch gesicherte Fassung des Projekts (\"ProjectAutosave.vdp\" im Arbeitsordner). Ohne "
     L"Sicherung ist der Befehl gesperrt."},
    {100, 104, L"Speichern", L"Schreibt das Projekt in seine Datei (Strg+S)."},
    {100, 105, L"Speichern unter...", L"Schreibt das Projekt unter einem neuen Dateinamen, den Sie im Dateidialog "
                                      L"wählen."},
    {100, 106, L"Drucken...", L"Druckt die Seiten des Projekts mit Schriftfeld (Strg+P)."},
    {100, 107, L"Zuletzt geöffnete Dateien",
     L"Die zuletzt geöffneten Projekte und die automatischen Sicherungen; ein Klick öffnet die Datei."},
    {100, 108, L"Beenden",
     L"Beendet das Programm. Bei ungespeicherten Änderungen fragt es, ob gespeichert werden soll: \"Ja\", "
     L"\"Nein\" oder \"Abbrechen\"."},

    {0, 200, L"Menü Bearbeiten", L"Rückgängig, Zeichenmodus, Editoren und die Einstellungen des Programms."},
    {200, 201, L"Rückgängig", L"Nimmt den letzten Bearbeitungsschritt auf der Seite zurück (Strg+Z)."},
    {200, 202, L"Verdrahtung", L"Schaltet in den Verdrahtungsmodus: Ziehen mit der Maus verbindet einen Ausgang "
                               L"mit einem Eingang (F4)."},
    {200, 203, L"Standard", L"Schaltet in den Editiermodus: Symbole auswählen, verschieben und löschen."},
    {200, 204, L"Symboleditor", L"Öffnet den Editor für die Symbole der Symbolbibliothek: Anschlüsse, Zeichnung und "
                                L"C-Code eines Symbols."},
    {200, 205, L"Hardwareeditor", L"Öffnet den Editor für die Hardwarevorlagen der Steuergeräte."},
    {200, 206, L"Sprache", L"Wählt die Sprache der Oberfläche. Die Wahl gilt auch für spätere Starts."},
    {200, 207, L"CAN Adapter",
     L"Wählt den USB-CAN-Adapter. \"Ausgabe\" meldet, ob er gestartet wurde; \"Deaktiviert\" schaltet ihn ab."},
    {200, 208, L"CAN Baudrate", L"Wählt die Baudrate des CAN-Busses, zum Beispiel \"500 KBit/s\"."},
    {200, 209, L"Einstellungen", L"Ordner, Compiler, serielle Schnittstelle und weitere Einstellungen des "
                                 L"Programms."},

    {0, 300, L"Menü Ansicht", L"Zoom, Fensteranordnung und der CAN-Monitor."},
    {300, 301, L"Zoom", L"Vergrößert oder verkleinert die Darstellung der Seite."},
    {300, 302, L"Fensteranordnung zurücksetzen", L"Stellt die Bereiche des Hauptfensters wieder so auf, wie sie "
                                                 L"nach der Installation standen."},
    {300, 303, L"Erweiterte Informationen", L"Zeigt in \"Ausgabe\" zusätzliche Meldungen der Verbindung zum "
                                            L"Steuergerät."},
    {300, 304, L"CAN Datenverkehr", L"Öffnet den CAN-Monitor mit den empfangenen (Rx) und den gesendeten (Tx) "
                                    L"Botschaften."},

    {0, 400, L"Menü Projekt", L"Angaben, Seiten, CAN-Variablen und das Übersetzen des Projekts."},
    {400, 401, L"Projektinfo", L"Name, Beschreibung und Hardware des Projekts."},
    {400, 402, L"Projektseite", L"Seiten des Projekts: \"Neue Seite erstellen\", \"Aktive Seite umbenennen\" und "
                                L"\"Aktuelle Seite löschen\"."},
    {400, 403, L"CAN-Variablen bearbeiten", L"Öffnet den Editor für die CAN-Botschaften und -Variablen des "
                                            L"Projekts."},
    {400, 404, L"CAN-Eprom flashen",
     L"Schreibt die CAN-Konfiguration des Projekts in das CAN-Eprom des Steuergeräts. Bei einem Fehler bricht der "
     L"Befehl ab und meldet ihn."},
    {400, 405, L"Compilieren", L"Erzeugt den C-Code des Projekts und übersetzt ihn; der Verlauf steht in "
                               L"\"Ausgabe\"."},

    {0, 500, L"Menü Hardware", L"Befehle für das angeschlossene Steuergerät."},
    {500, 501, L"HW Informationen auslesen", L"Liest Typ, Stand und Kennung des Steuergeräts und zeigt sie an."},
    {500, 502, L"Export QHX (Logic + CanEprom)", L"Schreibt das übersetzte Programm und die CAN-Seiten in eine "
                                                 L"QHX-Datei."},
    {500, 503, L"CAN ProgID", L"Ändert die Programmierkennung (ProgID), unter der das Steuergerät angesprochen "
                              L"wird."},
    {500, 504, L"ECU Baudrate ändern", L"Stellt die CAN-Baudrate des Steuergeräts um. Stellen Sie danach auch den "
                                       L"Adapter auf die neue Baudrate."},
    {500, 505, L"Speichereditor", L"Zeigt und ändert die Speicherseiten des Steuergeräts: \"Lesen\" holt eine Seite "
                                  L"aus dem Gerät."},
    {500, 506, L"Erweitertes Flashen", L"Flasht eine gewählte Bilddatei mit weiteren Möglichkeiten, zum Beispiel "
                                       L"über mehrere Steuergeräte."},
    {500, 507, L"Flash Device", L"Überträgt das übersetzte Programm in das Steuergerät; siehe \"7. Flashen\"."},
    {500, 508, L"Netzteile", L"Steuert ein angeschlossenes Labornetzteil: Spannung, Strom und Ausgang."},

    {0, 600, L"Menü Hilfe", L"Hilfe, Programmstand und Kontakt."},
    {600, 601, L"Hilfe", L"Öffnet diese Hilfe (F1). Links wählen Sie ein Thema, rechts steht sein Text."},
    {600, 602, L"Info", L"Zeigt Version und Stand des Programms."},
    {600, 603, L"Download Microchip XC-16 compiler", L"Öffnet die Seite, von der Sie den XC16-Compiler laden."},
    {600, 604, L"Nach Update suchen", L"Sucht eine neuere Fassung des Programms und lädt sie; \"Abbrechen\" beendet "
                                      L"das Laden."},
    {600, 605, L"Tolvane Version", L"Zeigt die Versionsgeschichte des Betriebssystems im Steuergerät."},
    {600, 606, L"Servicemail", L"Schreibt eine Serviceanfrage mit den Angaben des Projekts an Ihr "
                               L"E-Mail-Programm."},
};

// The heading and the text: named formats of the file, bold Arial above
// plain Arial, without a background of their own.
const char* const kHeading = "$H$";
const char* const kBody = "$T$";
// Characters of a text line at most.
const size_t kLineWidth = 46;

// Converts in two passes: the first call, without a buffer, returns the number of bytes, the
// second fills a string of that size. In code page 1252 a character takes one byte, so "für" gives
// three bytes where UTF-8 would need four. A character that the code page lacks is replaced by a
// similar or a default one without notice, so new topics should keep to the characters of 1252.
std::string Ansi(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error, so an empty text is answered before
    // the call.
    if (text.empty())
        return std::string();
    // The length is passed instead of -1, so n counts no terminating null and none ends up in the
    // file.
    int n = ::WideCharToMultiByte(1252, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr);
    std::string out((size_t)n, '\0');
    ::WideCharToMultiByte(1252, 0, text.c_str(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

// A paragraph broken at blanks into lines of at most width characters, so
// that the text view shows it without scrolling sideways.
std::vector<std::wstring> Wrapped(const std::wstring& paragraph, size_t width)
{
    std::vector<std::wstring> lines;
    std::wstring rest = paragraph;
    // Each pass removes at least one character from rest, so the loop ends. A paragraph of exactly
    // width characters does not enter it and stays one line.
    while (rest.size() > width) {
        // The search starts at index width, one past the last character that fits, because a blank
        // right there still allows a full line. With width 46 and a blank at index 46, the line
        // takes the characters 0 to 45.
        size_t cut = rest.rfind(L' ', width);
        // No blank to break at, or just the one at index 0, which would give an empty line: the
        // next word is longer than width. The break moves to the next blank further on, so the
        // word stays whole and its line becomes longer than width.
        if (cut == std::wstring::npos || cut == 0)
            cut = rest.find(L' ', width);
        if (cut == std::wstring::npos)
            break;
        lines.push_back(rest.substr(0, cut));
        rest = rest.substr(cut + 1);
    }
    // Pushed even when empty: an empty paragraph returns one empty line, which is how the blank
    // lines between a topic's paragraphs survive.
    lines.push_back(rest);
    return lines;
}

} // namespace

// Hands out the table itself, not a copy: the pointer stays valid for the whole run and is not to
// be freed. count may be null when the caller wants just the pointer.
const CBasicHelpFile::TOPIC* CBasicHelpFile::GetTopics(int* count)
{
    if (count)
        *count = (int)(sizeof(kTopics) / sizeof(kTopics[0]));
    return kTopics;
}

// Builds one block per topic. The row {100, 104, "Speichern", ...} gives
// "#ENTRY:100:104:Speichern", then "$H$Speichern", a line with "$T$" alone, the wrapped text with
// "$T$" in front of its lines, and "#ENDENTRY".
std::string CBasicHelpFile::MakeText()
{
    std::string out;
    out += "; Kelmio: Hilfe\n";
    out += std::string("#FORMAT: ") + kHeading + "={0:-1:Arial:20:0:700:0:0:0}\n";
    out += std::string("#FORMAT: ") + kBody + "={0:-1:Arial:17:0:400:0:0:0}\n";
    int count = 0;
    const TOPIC* topics = GetTopics(&count);
    for (int i = 0; i < count; i++) {
        const TOPIC& t = topics[i];
        out += "#ENTRY:" + std::to_string(t.nParent) + ":" + std::to_string(t.nId) + ":" + Ansi(t.pszTitle) + "\n";
        out += kHeading + Ansi(t.pszTitle) + "\n";
        // A body marker with nothing after it leaves an empty line between heading and text.
        out += std::string(kBody) + "\n";
        std::wstring text = t.pszText;
        size_t start = 0;
        // The comparison includes the end of the text, so that an empty text, or the empty piece
        // after a final line feed, still gives one line. For "a\nb" (size 3) the pieces start at 0
        // and 2; then start is 4 and the loop stops.
        while (start <= text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos)
                end = text.size();
            // Wrapping comes before the marker is added, so kLineWidth counts the visible
            // characters and not the three of "$T$".
            for (const std::wstring& line : Wrapped(text.substr(start, end - start), kLineWidth))
                out += kBody + Ansi(line) + "\n";
            start = end + 1;
        }
        out += "#ENDENTRY\n";
    }
    return out;
}

// Replaces the file in place, not through a temporary one: CREATE_ALWAYS empties an existing file
// first. After a failure while writing, the old content is gone and a partial file can remain, so
// a caller that gets false must not use the file.
bool CBasicHelpFile::Write(const CString& path)
{
    const std::string text = MakeText();
    // The share mode 0 keeps other programs from opening the file while it is written, and makes
    // the call fail while another handle to it is open.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr);
    // Closed before the result is judged, so the handle is released on the failing path too, and a
    // failing close counts as a failure.
    const BOOL closed = ::CloseHandle(file);
    // WriteFile can succeed with fewer bytes than asked for, so the count is compared as well.
    return ok && closed && written == (DWORD)text.size();
}
