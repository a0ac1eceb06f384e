// CSimple_XLSX_Writer: the workbook, relationship, content-type and styles
// parts of the package.
#include "Simple_XLSX_Writer.h"

namespace {

const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Serves twice: as the namespace of the r: prefix in the workbook, and as the stem of relationship
// types, as in kRelNs followed by "/worksheet".
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The Relationships root element belongs to this package namespace, not to kRelNs; the two look
// alike but cannot be exchanged.
const char* const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

} // namespace

// Reads the sheets list that Write fills beforehand. Apart from the sheet entries the content is
// constant.
void CSimple_XLSX_Writer::I_WriteWorkbook()
{
    I_WriteHeader();
    // Each prefix named in mc:Ignorable must be declared on this element, or the part is not valid
    // for a reader; removing a declaration means removing its name from that list as well.
    I_Line(CNoxString::FormatDirect(
        "<workbook xmlns=\"%s\" xmlns:r=\"%s\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\" "
        "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" "
        "xmlns:xr6=\"http://schemas.microsoft.com/office/spreadsheetml/2016/revision6\" "
        "xmlns:xr10=\"http://schemas.microsoft.com/office/spreadsheetml/2016/revision10\" "
        "xmlns:xr2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/revision2\" "
        "mc:Ignorable=\"x15 xr xr6 xr10 xr2\">\n",
        kMainNs, kRelNs));
    I_Line("    <fileVersion appName=\"xl\" lastEdited=\"7\" lowestEdited=\"7\" rupBuild=\"26924\"/>\n");
    I_Line("    <workbookPr defaultThemeVersion=\"166925\"/>\n");
    I_Line("    <bookViews>\n");
    I_Line("        <workbookView xWindow=\"4365\" yWindow=\"3165\" windowWidth=\"21600\" windowHeight=\"11835\" "
           "xr2:uid=\"{A3ECAA6B-1C50-421D-B6BF-58DB0259F50D}\"/>\n");
    I_Line("    </bookViews>\n");
    I_Line("    <sheets>\n");
    // The fixed rId1 fits because Write enters exactly one sheet, and I_WriteXlRels ties that id
    // to worksheets/sheet1.xml. More sheets would need an id, a relationship, a content type and a
    // part each. The name is caller text and so goes through I_Text.
    for (int i = 0; i < sheets.GetSize(); ++i)
        I_Line(CNoxString::FormatDirect("<sheet name=\"%s\" sheetId=\"%d\" r:id=\"rId1\"/>\n",
                                        I_Text(sheets[i]->name).c_str(), i + 1));
    I_Line("    </sheets>\n");
    I_Line("    <calcPr calcId=\"191029\"/>\n");
    I_Line("    <extLst>\n");
    I_Line("        <ext uri=\"{140A7094-0E35-4892-8432-C4D2E57EDEB5}\" "
           "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">\n");
    I_Line("            <x15:workbookPr chartTrackingRefBase=\"1\"/>\n");
    I_Line("        </ext>\n");
    // The xcalcf prefix is declared here and not on the root, so it holds only inside this
    // element.
    I_Line("        <ext uri=\"{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}\" "
           "xmlns:xcalcf=\"http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures\">\n");
    I_Line("            <xcalcf:calcFeatures>\n");
    for (const char* feature : {"RD", "Single", "FV", "CNMTM", "LET_WF", "LAMBDA_WF", "ARRAYTEXT_WF"})
        I_Line(CNoxString::FormatDirect("                <xcalcf:feature name=\"microsoft.com:%s\"/>\n", feature));
    I_Line("            </xcalcf:calcFeatures>\n");
    I_Line("        </ext>\n");
    I_Line("    </extLst>\n");
    I_Line("</workbook>\n");
}

// The entry point of the package: a reader opens _rels/.rels first and finds the workbook through
// it. The target is relative to the package root, hence the leading "xl/".
void CSimple_XLSX_Writer::I_WriteWorkbooRels()
{
    I_WriteHeader();
    I_Line(CNoxString::FormatDirect("<Relationships xmlns=\"%s\">\n", kPackageRelNs));
    I_Line(CNoxString::FormatDirect("    <Relationship Id=\"rId1\" Type=\"%s/officeDocument\" Target=\"xl/workbook.xml\"/>\n",
                                    kRelNs));
    I_Line("</Relationships>\n");
}

// Belongs to xl/workbook.xml, so targets are relative to xl/ and carry no such prefix. The order
// of the entries has no meaning, but the ids must be unique within this part. It must run after
// the shared strings are written, since it reads m_bWithSharedStrings.
void CSimple_XLSX_Writer::I_WriteXlRels()
{
    I_WriteHeader();
    I_Line(CNoxString::FormatDirect("<Relationships xmlns=\"%s\">\n", kPackageRelNs));
    I_Line(CNoxString::FormatDirect("    <Relationship Id=\"rId3\" Type=\"%s/styles\" Target=\"styles.xml\"/>\n", kRelNs));
    // This id is the one I_WriteWorkbook puts in the sheet element; the two must change together.
    I_Line(CNoxString::FormatDirect(
        "    <Relationship Id=\"rId1\" Type=\"%s/worksheet\" Target=\"worksheets/sheet1.xml\"/>\n", kRelNs));
    // Only a part that is in the package may be named.
    if (m_bWithSharedStrings)
        I_Line(CNoxString::FormatDirect(
            "    <Relationship Id=\"rId2\" Type=\"%s/sharedStrings\" Target=\"sharedStrings.xml\"/>\n", kRelNs));
    I_Line("</Relationships>\n");
}

// Names the type of each part, by file extension or by full name. The relationship parts are
// covered by the "rels" default; a further XML part needs an Override of its own, because the
// "xml" default only says plain XML. Part names start with a slash at the package root.
void CSimple_XLSX_Writer::I_WriteContentType()
{
    I_WriteHeader();
    I_Line("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n");
    I_Line("    <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n");
    I_Line("    <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n");
    I_Line("    <Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n");
    I_Line("    <Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>\n");
    I_Line("    <Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n");
    // Tests the same flag as I_WriteXlRels, so the two lists agree on whether the shared-string
    // part exists.
    if (m_bWithSharedStrings)
        I_Line("    <Override PartName=\"/xl/sharedStrings.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>\n");
    I_Line("</Types>\n");
}

// Each caller style becomes one font, one fill, one border and one cell format that ties them
// together by index. The default entries come first in each list, so style 0 uses font 1, fill 2,
// border 1 and cell format 1. Equal styles are not merged, which keeps this arithmetic simple.
void CSimple_XLSX_Writer::I_WriteStylesFile()
{
    int n = cellStyles.GetSize();
    I_WriteHeader();
    I_Line(CNoxString::FormatDirect(
        "<styleSheet xmlns=\"%s\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
        "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
        "xmlns:x16r2=\"http://schemas.microsoft.com/office/spreadsheetml/2015/02/main\" "
        "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\" "
        "mc:Ignorable=\"x14ac x16r2 xr\">\n",
        kMainNs));

    // The count must match the elements that follow: one default font plus one per style. The same
    // goes for the other counts here.
    I_Line(CNoxString::FormatDirect("    <fonts count=\"%d\" x14ac:knownFonts=\"1\">\n", n + 1));
    I_Line("        <font>\n");
    I_Line("            <sz val=\"11\"/>\n");
    I_Line("            <color theme=\"1\"/>\n");
    I_Line("            <name val=\"Calibri\"/>\n");
    I_Line("            <family val=\"2\"/>\n");
    I_Line("            <scheme val=\"minor\"/>\n");
    I_Line("        </font>\n");
    for (int i = 0; i < n; ++i) {
        CELLSTYLE& st = cellStyles[i];
        I_Line("        <font>\n");
        if (st.italic)
            I_Line("\t\t\t<i/>\n");
        if (st.bold)
            I_Line("\t\t\t<b/>\n");
        if (st.underline)
            I_Line("\t\t\t<u/>\n");
        // CELLSTYLE has no font size, so styled cells get the 11 points of the default font.
        I_Line("            <sz val=\"11\"/>\n");
        I_Line(CNoxString::FormatDirect("            <color rgb=\"%s\"/>\n", I_GetCellRGB(st.textColor).c_str()));
        // The font name comes from the caller and may hold markup characters: "Arial & <Co>" has
        // to leave as "Arial &amp; &lt;Co&gt;".
        I_Line(CNoxString::FormatDirect("            <name val=\"%s\"/>\n", I_Text(st.fontName).c_str()));
        I_Line("            <family val=\"2\"/>\n");
        I_Line("            <scheme val=\"minor\"/>\n");
        I_Line("        </font>\n");
    }
    I_Line("    </fonts>\n");

    // Two more than the styles, because SpreadsheetML readers treat fills 0 and 1 as the fixed
    // patterns none and gray125. A caller's colour placed there would not show, so caller fills
    // start at index 2.
    I_Line(CNoxString::FormatDirect("    <fills count=\"%d\">\n", n + 2));
    for (const char* pattern : {"none", "gray125"}) {
        I_Line("        <fill>\n");
        I_Line(CNoxString::FormatDirect("            <patternFill patternType=\"%s\"/>\n", pattern));
        I_Line("        </fill>\n");
    }
    for (int i = 0; i < n; ++i) {
        I_Line("        <fill>\n");
        I_Line("            <patternFill patternType=\"solid\">\n");
        // In a solid pattern the foreground colour is the one that covers the cell, so backColor
        // goes here and not into bgColor. A style that sets no colour still gets a solid white
        // fill, FFFFFFFF.
        I_Line(CNoxString::FormatDirect("                <fgColor rgb=\"%s\"/>\n",
                                        I_GetCellRGB(cellStyles[i].backColor).c_str()));
        I_Line("                <bgColor indexed=\"64\"/>\n");
        I_Line("            </patternFill>\n");
        I_Line("        </fill>\n");
    }
    I_Line("    </fills>\n");

    I_Line(CNoxString::FormatDirect("    <borders count=\"%d\">\n", n + 1));
    // Border 0 has no lines and belongs to the default format.
    I_Line("        <border>\n");
    I_Line("            <left/>\n");
    I_Line("            <right/>\n");
    I_Line("            <top/>\n");
    I_Line("            <bottom/>\n");
    I_Line("            <diagonal/>\n");
    I_Line("        </border>\n");
    for (int i = 0; i < n; ++i) {
        CELLSTYLE& st = cellStyles[i];
        I_Line("        <border>\n");
        // The helper returns either a whole attribute with its leading blank or nothing, so a side
        // without a line comes out as a bare left element. The sides keep the schema's order of
        // left, right, top, bottom, which differs from that of the CELLSTYLE members.
        I_Line(CNoxString::FormatDirect("            <left%s/>\n", I_GetBorderStyleName(st.borderLeft).c_str()));
        I_Line(CNoxString::FormatDirect("            <right%s/>\n", I_GetBorderStyleName(st.borderRight).c_str()));
        I_Line(CNoxString::FormatDirect("            <top%s/>\n", I_GetBorderStyleName(st.borderTop).c_str()));
        I_Line(CNoxString::FormatDirect("            <bottom%s/>\n", I_GetBorderStyleName(st.borderBottom).c_str()));
        I_Line("        </border>\n");
    }
    I_Line("    </borders>\n");

    // The single base format that the xfId="0" of each cell format below and of the named style
    // refers to.
    I_Line("    <cellStyleXfs count=\"1\">\n");
    I_Line("        <xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>\n");
    I_Line("    </cellStyleXfs>\n");
    // The s attribute of a cell counts in this list. Entry 0 applies to cells written without one.
    I_Line(CNoxString::FormatDirect("    <cellXfs count=\"%d\">\n", n + 1));
    I_Line("        <xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>\n");
    // Runs from 1 to n, so i is the style index plus one. For the first style, i=1 gives fontId 1,
    // fillId 2 and borderId 1, the fill being one further on because of the two fixed patterns.
    // I_WriteTable adds the same 1 to the style number, so both places must agree.
    for (int i = 1; i <= n; ++i)
        I_Line(CNoxString::FormatDirect("        <xf numFmtId=\"0\" fontId=\"%d\" fillId=\"%d\" borderId=\"%d\" xfId=\"0\" "
                                        "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"/>\n",
                                        i, i + 1, i));
    I_Line("    </cellXfs>\n");
    I_Line("    <cellStyles count=\"1\">\n");
    // Readers recognise the normal style by builtinId 0, not by its name.
    I_Line("        <cellStyle name=\"Standard\" xfId=\"0\" builtinId=\"0\"/>\n");
    I_Line("    </cellStyles>\n");
    I_Line("    <dxfs count=\"0\"/>\n");
    I_Line("    <tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" defaultPivotStyle=\"PivotStyleLight16\"/>\n");
    I_Line("    <extLst>\n");
    I_Line("        <ext uri=\"{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}\" "
           "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\">\n");
    I_Line("            <x14:slicerStyles defaultSlicerStyle=\"SlicerStyleLight1\"/>\n");
    I_Line("        </ext>\n");
    I_Line("        <ext uri=\"{9260A510-F301-46a8-8635-F512D64BE5F5}\" "
           "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">\n");
    I_Line("            <x15:timelineStyles defaultTimelineStyle=\"TimeSlicerStyleLight1\"/>\n");
    I_Line("        </ext>\n");
    I_Line("    </extLst>\n");
    I_Line("</styleSheet>\n");
}

// Turns a COLORREF, which has red in the lowest byte, into the AARRGGBB digits of SpreadsheetML
// with full opacity. 0x000000FF has red 0xFF and gives "FFFF0000". The highest byte of the input
// is dropped: 0x12345678 gives "FF785634".
CNoxString CSimple_XLSX_Writer::I_GetCellRGB(DWORD color)
{
    DWORD red = color & 0xFF, green = (color >> 8) & 0xFF, blue = (color >> 16) & 0xFF;
    // Each part is at most 0xFF and sits in its own byte, so the sum has no carries and fits the
    // eight digits.
    return CNoxString::ToHex((unsigned long long)(0xFF000000UL + red * 0x10000UL + green * 0x100UL + blue), 8, false);
}

// The leading blank lets the result follow the element name directly.
CNoxString CSimple_XLSX_Writer::I_GetBorderStyleName(CELLSTYLE::BorderStyle style)
{
    switch (style) {
    case CELLSTYLE::BORDER_HAIR: return CNoxString(" style=\"hair\"");
    case CELLSTYLE::BORDER_MEDIUM: return CNoxString(" style=\"medium\"");
    case CELLSTYLE::BORDER_THICK: return CNoxString(" style=\"thick\"");
    case CELLSTYLE::BORDER_DOTTED: return CNoxString(" style=\"dotted\"");
    case CELLSTYLE::BORDER_DASHED: return CNoxString(" style=\"dashed\"");
    case CELLSTYLE::BORDER_DOUBLE: return CNoxString(" style=\"double\"");
    // BORDER_NONE and values outside the enumeration give no attribute, which means no line on
    // that side.
    default: return CNoxString();
    }
}
