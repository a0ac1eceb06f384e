/*
 * Builds small project models in memory, runs the generator CODEGEN_CONTEXT on them and checks the
 * C source, the context's intermediate lists and the numbers written back into the model. Build
 * fills a MODEL for a named case, MakeRecords joins its parallel lists into records, and
 * GenerateLogicCode turns those into source text. MODEL::Generate does the last two steps with a
 * fresh context; tests that inspect m_Sequence or m_GlobalDeclarations keep a context of their
 * own. Records point into the model, so they have to be made after the last Add. The later tests
 * compare one-pass text routines with slower passes made in turn.
 */
#include "CodeGenContext.h"
#include "EcuRecords.h"
#include "ProjectSections.h"
#include "ProjectTestUtil.h"
#include "StringHelper.h"

using namespace projtest;

namespace {

// One port of a symbol for the brace lists given to Add; its members go to AddPort in this order.
struct PORT
{
    const wchar_t* name;
    int type;
    int kind;
};

// One property of a symbol for Add. The members are bare pointers, so a text built on the fly has
// to stay alive until Add returns.
struct PROP
{
    const wchar_t* name;
    int type;
    int value;
    bool isStatic;
    // Null stands for no text; Add then stores an empty string. The same holds for desc.
    const wchar_t* text;
    const wchar_t* desc;
};

// One entry of a symbol's negation list. The name ties it to a port, and input tells whether that
// port is looked for on the input or the output side.
struct FLAG
{
    bool input;
    bool negated;
    const wchar_t* name;
};

// A project model as the project window holds it, with owned records.
struct MODEL : public CProjectSections
{
    // Rebuilt by MakeRecords from the lists of the base class; the entries hold pointers into
    // those lists and go stale when the lists change.
    CProjectFile::CODEGEN_CONTEXT::SYMBOLINFOLIST records;

    // Appends one symbol to the four parallel lists symbols, localIds, placements and portFlags.
    // Position i has to mean the same symbol in all four, since MakeRecords joins them by index,
    // so each call adds exactly one element to each list. The lid is the number wires refer to and
    // the suffix of generated names: port A of symbol 7 becomes A_7.
    void Add(int lid, const wchar_t* name, std::initializer_list<PORT> ports, const wchar_t* body,
             const wchar_t* init = L"", std::initializer_list<PROP> props = {}, std::initializer_list<FLAG> flags = {},
             const wchar_t* description = L"")
    {
        CSymbolContainer* s = new CSymbolContainer();
        s->SetName(name);
        s->SetDescription(description);
        for (const PORT& p : ports)
            s->AddPort(p.name, p.type, p.kind);
        s->SetBodyCode(body);
        s->SetInitCode(init);
        for (const PROP& p : props) {
            CSymbolContainer::PROPERTY& property = s->AddProperty();
            property.Name = p.name;
            property.Type = p.type;
            property.Value = p.value;
            property.Static = p.isStatic;
            property.TextValue = p.text ? p.text : L"";
            property.Desc = p.desc ? p.desc : L"";
        }
        symbols.Add(s);
        localIds.Add(lid);
        placements.Add(CProjectFile::SYMBOLPAGEREF());
        // Made even when flags is empty, because a left-out list would shift the negations of
        // every later symbol by one.
        auto* list = new CProjectFile::PORTNEGATIONS();
        for (const FLAG& f : flags) {
            auto* flag = new CProjectFile::PORTNEGATION();
            flag->IsInput = f.input;
            flag->Negated = f.negated;
            flag->Name = f.name;
            list->Add(flag);
        }
        portFlags.Add(list);
    }

    // Joins an output to an input by LocalID and port name, not by list position. Nothing is
    // checked here and a repeated wire is stored again, which the test of doubled wires relies on.
    void Wire(int start, const wchar_t* out, int end, const wchar_t* in)
    {
        CProjectFile::WIREDATA w;
        w.StartSymbolLID = start;
        w.OutName = out;
        w.EndSymbolLID = end;
        w.InName = in;
        wires.Add(w);
    }

    // The records of the project window, built from its four lists.
    void MakeRecords()
    {
        // Makes repeated calls harmless: without it a second Generate on the same model would see
        // each symbol twice.
        records.RemoveAll();
        for (INT_PTR i = 0; i < symbols.GetSize(); ++i) {
            CProjectFile::SYMBOLINFO record;
            record.symbol = symbols[i];
            record.LocalID = localIds[i];
            // The address of a list element, which a later Add may move; this is why records are
            // made just before generating and not while symbols are added.
            record.placement = &placements[i];
            record.portFlags = portFlags[i];
            records.Add(record);
        }
    }

    // Makes the records and runs the generator in a new context, so nothing is carried over from
    // an earlier run except what that run wrote into the model itself. The failure text is fetched
    // before the context goes out of scope.
    bool Generate(CString& source, int nodeId = 0, CString* failure = nullptr)
    {
        MakeRecords();
        CProjectFile::CODEGEN_CONTEXT context;
        context.m_nNodeId = nodeId;
        bool ok = context.GenerateLogicCode(&config, &j1939, &records, &messages, &canOpen, &wires, source);
        if (failure)
            *failure = context.GetFailure();
        return ok;
    }
};

// Fills an empty model with the case of that name. A name without a branch leaves the model empty,
// just as "empty" does, so a misspelt name gives no error here.
void Build(const CString& name, MODEL& m)
{
    // Type 1 is declared as char in the generated source and type 2 as unsigned int, as the
    // declaration tests show.
    const int T_BOOL = 1, T_INT = 2, P_IN = 1, P_OUT = 2, P_LOCAL = 3;
    if (name == L"empty")
        return;
    if (name == L"one_symbol") {
        // The body writes port B as "b" to check that names match in either case, and Q is a
        // negated output. Only the two non-static properties become defines: Limit keeps its 250,
        // while Flag, of type 1, turns its 5 into 1. The static S and the text property Label give
        // none.
        m.Add(7, L"AND", {{L"A", T_BOOL, P_IN}, {L"B", T_BOOL, P_IN}, {L"Q", T_BOOL, P_OUT}},
              L"Q = A & b;\nif (Limit > 3 && Flag) Q = 1;", L"Q = 0;",
              {{L"Limit", 2, 250, false, nullptr, nullptr}, {L"Flag", 1, 5, false, nullptr, nullptr},
               {L"S", 2, 9, true, nullptr, nullptr}, {L"Label", 0, 0, false, L"x", nullptr}},
              {{false, true, L"Q"}});
    } else if (name == L"chain") {
        // A straight line of three symbols, 1 to 2 to 3. The middle body holds an editor mark for
        // a line end, and the last symbol has init code of two lines.
        m.Add(1, L"Src", {{L"Out", T_INT, P_OUT}}, L"Out = Out + 1;");
        m.Add(2, L"Mid", {{L"In", T_INT, P_IN}, {L"Out", T_INT, P_OUT}}, L"Out = In * 2;/*br*/Out = Out;");
        m.Add(3, L"Sink", {{L"In", T_INT, P_IN}, {L"Last", T_INT, P_LOCAL}}, L"Last = In;", L"Last = 0;\nIn = 0;");
        m.Wire(1, L"Out", 2, L"In");
        m.Wire(2, L"Out", 3, L"In");
    } else if (name == L"fanout_feedback") {
        // Symbols 10 and 11 feed each other, so there is no order in which every input is computed
        // before it is read; the generator still has to deliver source. Output Q of symbol 10 also
        // goes to two sinks, one of which reads it negated.
        m.Add(10, L"A", {{L"Fb", T_BOOL, P_IN}, {L"Q", T_BOOL, P_OUT}}, L"Q = !Fb;");
        m.Add(11, L"B", {{L"In", T_BOOL, P_IN}, {L"Q", T_BOOL, P_OUT}}, L"Q = In;");
        m.Add(12, L"Sink", {{L"In", T_BOOL, P_IN}, {L"L", T_BOOL, P_LOCAL}}, L"L = In;");
        m.Add(13, L"Sink", {{L"In", T_BOOL, P_IN}, {L"L", T_BOOL, P_LOCAL}}, L"L = In;", L"", {}, {{true, true, L"In"}});
        m.Wire(10, L"Q", 11, L"In");
        m.Wire(11, L"Q", 10, L"Fb");
        m.Wire(10, L"Q", 12, L"In");
        m.Wire(10, L"Q", 13, L"In");
    } else if (name == L"literals") {
        // Port names inside character constants, strings and comments.
        m.Add(20, L"CMP",
              {{L"A", T_BOOL, P_IN}, {L"B", T_BOOL, P_IN}, {L"Q", T_BOOL, P_OUT}, {L"N", T_INT, P_OUT}},
              L"Q = ('a' == 'a');\n"
              L"N = \"A B\"[2] + (B - b); /* A and B stay, 'so' does \"this\" */\n"
              L"if ('\\'' == 39 && '\\\\' == 92 && 'b' == 98) N = N + 1; // a, b and q stay\n"
              L"Q = Q && (sizeof(\"q\") == 2);/*br*/N = N + 0; /*tab*/// n stays /*br*/Q = Q;",
              L"N = 0; /* N and 'q' */ Q = 'q' != 0;");
    } else if (name == L"canopen") {
        // Turns on the dictionary handling; with 0 the generator leaves the dictionary values
        // alone, which a later test checks on this same model.
        m.config.CanProtocol = 1;
        struct
        {
            // Each entry lists its element values in order, and the position becomes the
            // sub-index: 0x2000 has "1" at sub-index 0 and "$NODEID+0x80" at sub-index 1. $NODEID
            // is replaced by the context's node number.
            WORD index;
            std::vector<const wchar_t*> values;
        } entries[] = {{0x1017, {L"$NODEID"}}, {0x2000, {L"1", L"$NODEID+0x80"}}, {0x2001, {L"0", L"7"}}};
        for (auto& e : entries) {
            auto* entry = new CProjectFile::CANOPEN::DICTIONARY_ENTRY();
            entry->EntryID = e.index;
            entry->EntryName = L"E";
            for (size_t k = 0; k < e.values.size(); ++k) {
                CProjectFile::CANOPEN::DICTIONARY_ENTRY::DICTIONARY_ELEMENT element;
                element.SubID = (BYTE)k;
                element.Value = e.values[k];
                entry->Elements.Add(element);
            }
            m.canOpen.Dictionary.Add(entry);
        }
        // The static properties tell the generator what the symbol reads: dictionary entry 0x2001,
        // sub-index 1. The 0 in the body is a placeholder that generation replaces with the
        // pointer number of that element.
        m.Add(4, L"CO_Read", {{L"Out", T_INT, P_OUT}}, L"Out = os_CanOpenPointer[0];", L"",
              {{L"INTERN", 1, 1, true, nullptr, L"CANOPEN"}, {L"ID", 2, 0x2001, true, nullptr, nullptr},
               {L"SubID", 2, 1, true, nullptr, nullptr}});
        m.Add(5, L"Sink", {{L"In", T_INT, P_IN}, {L"L", T_INT, P_LOCAL}}, L"L = In;");
        m.Wire(4, L"Out", 5, L"In");
    }
}

// Replaces the time in the first line, the one part of the source that differs from run to run, so
// that texts can be compared. The line end stays, as Mid starts at it. Text that does not begin
// with the 17 characters of the stamp is returned unchanged.
CString MaskStamp(CString text)
{
    int end = text.Find(L"\r\n");
    if (text.Left(17) == L"// CodeTimestamp:" && end > 0)
        text = L"// CodeTimestamp: <masked>" + text.Mid(end);
    return text;
}

// Turns the text into code page 1252 bytes, the form in which the golden files are compared and
// the sample files are written.
std::string CodeGenContextNarrow(const CString& text)
{
    return text.ToNarrow(1252);
}

// Each name needs a branch in Build and a fixture "codegen\name.c"; the golden, reload and sample
// tests all walk this list.
const wchar_t* const GOLDEN[] = {L"empty", L"one_symbol", L"chain", L"fanout_feedback", L"canopen", L"literals"};

} // namespace

// Compares the whole source of each case, byte for byte, with its stored file. The files hold the
// masked stamp line and were made for node number 5, so a change to either, or to any spacing in
// the generator, shows up here.
TEST(CodeGenContext, GoldenFiles)
{
    for (const wchar_t* name : GOLDEN) {
        SCOPED_TRACE(CString(name).ToNarrow());
        MODEL m;
        Build(name, m);
        CString source;
        ASSERT_TRUE(m.Generate(source, 5));
        std::string golden = ReadAll(Fixture(CString(L"codegen\\") + name + L".c"));
        // Stops at an empty fixture, so that the message points at the file and not at a long text
        // difference.
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(golden, CodeGenContextNarrow(MaskStamp(source)));
    }
}

// Generation writes numbers into symbol bodies and the dictionary, so the second run starts from a
// changed model. Equal texts show that this rewriting settles after one run: a body that already
// reads os_CanOpenPointer[3] has to give 3 again. The reloaded model then shows that saving keeps
// everything the generator depends on.
TEST(CodeGenContext, SameTextTwiceAndAfterSaveAndReload)
{
    TempDir dir;
    for (const wchar_t* name : GOLDEN) {
        SCOPED_TRACE(CString(name).ToNarrow());
        MODEL m;
        Build(name, m);
        CString first, second;
        ASSERT_TRUE(m.Generate(first, 5));
        ASSERT_TRUE(m.Generate(second, 5));
        EXPECT_EQ(CodeGenContextNarrow(MaskStamp(first)), CodeGenContextNarrow(MaskStamp(second)));

        CString path = dir.File(CString(name) + L".vdp");
        {
            // The block ends the life of the writing file object before the same path is opened
            // for reading.
            CProjectFile file;
            ASSERT_TRUE(file.Open(path, false));
            ASSERT_TRUE(m.Save(file));
        }
        MODEL reloaded;
        CProjectFile file;
        ASSERT_TRUE(file.Open(path, true));
        ASSERT_TRUE(reloaded.Load(file));
        CString third;
        ASSERT_TRUE(reloaded.Generate(third, 5));
        EXPECT_EQ(CodeGenContextNarrow(MaskStamp(first)), CodeGenContextNarrow(MaskStamp(third)));
    }
}

// Checks the context's lists and not only the finished text, so a wrong declaration can be told
// apart from a wrong layout.
TEST(CodeGenContext, DeclarationsOfOneSymbol)
{
    MODEL m;
    Build(L"one_symbol", m);
    m.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    CString source;
    ASSERT_TRUE(context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires, source));
    // The expected order is properties before ports and the inputs in reverse: B comes before A
    // although A was added first. Only the output has tabs after its name.
    const wchar_t* want[] = {
        L"#define Flag_7 1",
        L"#define Limit_7 250",
        L"char \t\t\t\tB_7 __attribute__((section(\"user_logic_data\")));",
        L"char \t\t\t\tA_7 __attribute__((section(\"user_logic_data\")));",
        L"char \t\t\t\tQ_7\t\t\t\t\t\t\t __attribute__((section(\"user_logic_data\")));",
    };
    ASSERT_EQ(5, (int)context.m_GlobalDeclarations.GetSize());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CString(want[i]), context.m_GlobalDeclarations[i]) << i;
    // Q_7 is the last of the three entries but the first one zeroed in the source below, so the
    // list is written out from its end.
    ASSERT_EQ(3, (int)context.m_ZeroInit.GetSize());
    EXPECT_EQ(CString(L"Q_7"), context.m_ZeroInit[2]);
    ASSERT_EQ(1, (int)context.m_Sequence.GetSize());
    // The negated output is done by a line after the body, which flips the finished value: a Q_7
    // of 1 becomes 0. Any code behind that line would see the flipped value. The line end before
    // it is "\r\n", while the one inside the body is still the "\n" it was written with.
    EXPECT_EQ(CString(L"Q_7 = A_7 & B_7;\nif (Limit_7 > 3 && Flag_7) Q_7 = 1;\r\nQ_7 = Q_7 ? 0 : 1;"),
              context.m_Sequence[0].body);
    EXPECT_EQ(CString(L"Q_7 = 0;"), context.m_Sequence[0].init);
    EXPECT_NE(-1, source.Find(L"\t\t// ---- Initialize outputs\r\n\t\tQ_7 \t= 0;\r\n\t\tB_7 \t= 0;\r\n\t\tA_7 \t= 0;\r\n\r\n"));
    // Generation also writes the execution position into the record, counted from 0.
    EXPECT_EQ(0, m.records[0].ExecutionPosition);
}

// A failed run has to return false, empty the source, keep a reason for GetFailure and pass the
// same text to m_Alert.
TEST(CodeGenContext, FailuresAreReportedAndGiveNoSource)
{
    std::vector<CString> alerts;
    struct
    {
        const wchar_t* init;
        const wchar_t* body;
        int chain;
        // Null marks a case that has to succeed. The chains of 99 and 100 symbols sit on both
        // sides of the depth limit, so a limit moved by one fails one of them. The two "<" cases
        // show that leading blanks and line ends are skipped and that init code is checked like
        // the body.
        const wchar_t* reason;
    } cases[] = {
        {L"", L"  <html>", 1, L"begins with \"<\""},
        {L"\r\n<x", L"a = 1;", 1, L"begins with \"<\""},
        {L"", L"x = 1;", 99, nullptr},
        {L"", L"x = 1;", 100, L"steps deep"},
    };
    for (auto& c : cases) {
        MODEL m;
        // A chain of c.chain symbols, the last one a sink.
        for (int i = 0; i < c.chain; ++i) {
            bool last = i == c.chain - 1;
            if (last)
                m.Add(i + 1, L"S", {{L"In", 2, 1}}, c.body, c.init);
            else if (i == 0)
                m.Add(i + 1, L"S", {{L"Out", 2, 2}}, L"Out = 1;");
            else
                m.Add(i + 1, L"S", {{L"In", 2, 1}, {L"Out", 2, 2}}, L"Out = In;");
            if (i > 0)
                m.Wire(i, L"Out", i + 1, L"In");
        }
        m.MakeRecords();
        CProjectFile::CODEGEN_CONTEXT context;
        // The callback collects into a list shared by all cases, so the check further down
        // compares with the newest entry.
        context.m_Alert = [&alerts](const CString& text) { alerts.push_back(text); };
        // Starts with old text so that the check for an empty source proves that a failed run
        // clears it.
        CString source = L"old";
        bool ok = context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires, source);
        EXPECT_EQ(c.reason == nullptr, ok) << c.chain;
        if (!c.reason)
            continue;
        EXPECT_EQ(CString(), source);
        EXPECT_NE(-1, context.GetFailure().Find(c.reason)) << CodeGenContextNarrow(context.GetFailure());
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(context.GetFailure(), alerts.back());
    }
    MODEL m;
    m.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    CString source;
    // A null section gives false even though this model has no symbols at all.
    EXPECT_FALSE(context.GenerateLogicCode(&m.config, nullptr, &m.records, &m.messages, &m.canOpen, &m.wires, source));
}

// Checks what generation writes back into the model: dictionary values, pointer numbers and symbol
// bodies. The last part calls the collection of CAN ids on its own.
TEST(CodeGenContext, NodeIdsPointerNumbersAndCanIds)
{
    MODEL m;
    Build(L"canopen", m);
    CString source;
    ASSERT_TRUE(m.Generate(source, 5));
    auto& d = m.canOpen.Dictionary;
    EXPECT_EQ(5ull, d[0]->Elements[0].NumValue);
    // With node number 5, "$NODEID+0x80" becomes 5 + 0x80 = 0x85, and the plain "$NODEID" above
    // becomes 5.
    EXPECT_EQ(0x85ull, d[1]->Elements[1].NumValue);
    EXPECT_EQ(0, d[0]->Elements[0].PointerNumber);
    // The pointer number is not a plain count of elements: this is the third element of the
    // dictionary, yet its number is 1.
    EXPECT_EQ(1, d[1]->Elements[1].PointerNumber);
    EXPECT_EQ(3, d[2]->Elements[1].PointerNumber);
    // The number goes into the symbol's own body, but Out keeps its plain name there. Names with
    // the LocalID suffix appear only in m_Sequence, so the symbol can be generated again.
    EXPECT_EQ(CString(L"Out = os_CanOpenPointer[3];"), m.symbols[0]->GetBodyCode());

    // Not CANopen: the dictionary stays as it is.
    MODEL plain;
    Build(L"canopen", plain);
    plain.config.CanProtocol = 0;
    ASSERT_TRUE(plain.Generate(source, 5));
    EXPECT_EQ(0ull, plain.canOpen.Dictionary[0]->Elements[0].NumValue);

    MODEL bus;
    // Two symbols with the same ID 12, which has to be collected once.
    bus.Add(1, L"Var", {{L"Out", 2, 2}}, L"Out = os_iaRxVarValue[0];", L"",
            {{L"ID", 2, 12, true, nullptr, nullptr}}, {}, L"CAN_Variable");
    bus.Add(2, L"Var", {{L"Out", 2, 2}}, L"Out = os_iaRxVarValue[0];", L"",
            {{L"ID", 2, 12, true, nullptr, nullptr}}, {}, L"CAN_Variable");
    bus.Add(3, L"Msg", {{L"In", 1, 1}}, L"_iaTxVarValue_os[0] = In;", L"",
            {{L"INTERN", 1, 1, true, nullptr, L"CAN_MSG"}, {L"ID", 0, 0, true, L"0x20", nullptr}});
    // A negative ID is left out, so the four symbols give only two ids.
    bus.Add(4, L"Neg", {{L"Out", 2, 2}}, L"", L"", {{L"ID", 2, -4, true, nullptr, nullptr}}, {}, L"CAN_Variable");
    bus.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    context.CollectCanVarIds(&bus.records);
    ASSERT_EQ(2, context.m_CanIds.GetSize());
    EXPECT_EQ(12, context.m_CanIds[0]);
    EXPECT_EQ(0x20, context.m_CanIds[1]);   // the text value, "0x" making it hexadecimal
}

// Writes every generated file for the syntax check; skipped unless the
// check names the folder.
TEST(CodeGenSample, Write)
{
    char target[MAX_PATH] = {};
    // The call returns 0 when the variable is not set, and the test then counts as skipped, not as
    // failed.
    if (!GetEnvironmentVariableA("KELMIO_CODEGEN_SAMPLE", target, MAX_PATH))
        GTEST_SKIP() << "KELMIO_CODEGEN_SAMPLE not set";
    for (const wchar_t* name : GOLDEN) {
        MODEL m;
        Build(name, m);
        CString source;
        ASSERT_TRUE(m.Generate(source, 5));
        ASSERT_TRUE(WriteAll(CString(target) + L"\\" + name + L".c", CodeGenContextNarrow(source)));
    }
}

TEST(CodeGenContext, NamesRenamedOnlyInCode)
{
    // The name A renamed to A_7: only where the compiler reads code.
    const struct
    {
        const wchar_t* code;
        const wchar_t* expected;
    } cases[] = {
        {L"Q = ('a' == 'a');", L"Q = ('a' == 'a');"},
        {L"x = a + 'a' + a;", L"x = A_7 + 'a' + A_7;"},
        {L"s = \"a, A\"; a = 1;", L"s = \"a, A\"; A_7 = 1;"},
        {L"c = '\\''; a = c;", L"c = '\\''; A_7 = c;"},
        {L"s = \"\\\" a\"; a = 0;", L"s = \"\\\" a\"; A_7 = 0;"},
        {L"c = '\\\\'; a = c;", L"c = '\\\\'; A_7 = c;"},
        {L"a = 1; /* a\nand A */ a = 2;", L"A_7 = 1; /* a\nand A */ A_7 = 2;"},
        {L"a = 1; // a and 'a\na = 2;", L"A_7 = 1; // a and 'a\nA_7 = 2;"},
        {L"a = 1; // a\r\na = 2;", L"A_7 = 1; // a\r\nA_7 = 2;"},
        // The marks of the code editor: a line end ends a line comment and
        // an open constant; neither mark is a comment.
        {L"a = 1; // a/*br*/a = 2;", L"A_7 = 1; // a/*br*/A_7 = 2;"},
        {L"a/*tab*/= a;/*br*/a", L"A_7/*tab*/= A_7;/*br*/A_7"},
        {L"/* a /*br*/ a */ a", L"/* a /*br*/ a */ A_7"},
        {L"c = 'a/*br*/a = 1;", L"c = 'a/*br*/A_7 = 1;"},
        // Unclosed: to the line end, or to the end for a block comment.
        {L"c = 'a\na = 1;", L"c = 'a\nA_7 = 1;"},
        {L"a = 1; /* a", L"A_7 = 1; /* a"},
        {L"a / b / a", L"A_7 / b / A_7"},
        {L"a/'a'/a", L"A_7/'a'/A_7"},
        {L"", L""},
    };
    // ReplaceNameInCode matches the name in any case but writes the replacement exactly as given,
    // so "a" becomes "A_7".
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.code).ToNarrow());
        EXPECT_EQ(CProjectFile::CODEGEN_CONTEXT::ReplaceNameInCode(c.code, L"A", L"A_7"), CString(c.expected));
    }
}

TEST(CodeGenContext, NamesFoundInEveryCaseBesideOtherLetters)
{
    // Names in any case, beside umlauts, in one of the two texts only; parts
    // of longer words and texts that hold no name stay as they are written.
    MODEL m;
    m.Add(4, L"Mix", {{L"\u00D6l", 2, 1}, {L"In", 2, 1}, {L"Out", 2, 2}, {L"N", 2, 3}},
          L"OUT = \u00F6L + in; Inhalt = Input; gAIN;", L"out = 0; \u00C4rger = GAIN;",
          {{L"Gain", CSymbolContainer::PROP_INT, 5, false, nullptr, nullptr}});
    // A letter outside ASCII that only looks like one of the name's is no
    // match.
    m.Add(5, L"Plain", {{L"X", 2, 1}, {L"Kp", 2, 1}}, L"y = \u212Ap;", L"Xylophon = 0;");
    m.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    CString source;
    ASSERT_TRUE(context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires, source));
    int mix = -1, plain = -1;
    // m_Sequence is in execution order, not in the order of the records, so the entries are looked
    // up by LocalID.
    for (INT_PTR i = 0; i < context.m_Sequence.GetSize(); ++i) {
        if (context.m_Sequence[i].LocalID == 4)
            mix = (int)i;
        if (context.m_Sequence[i].LocalID == 5)
            plain = (int)i;
    }
    ASSERT_GE(mix, 0);
    ASSERT_GE(plain, 0);
    EXPECT_EQ(CString(L"Out_4 = \u00D6l_4 + In_4; Inhalt = Input; Gain_4;"), context.m_Sequence[mix].body);
    EXPECT_EQ(CString(L"Out_4 = 0; \u00C4rger = Gain_4;"), context.m_Sequence[mix].init);
    EXPECT_EQ(CString(L"y = \u212Ap;"), context.m_Sequence[plain].body);
    EXPECT_EQ(CString(L"Xylophon = 0;"), context.m_Sequence[plain].init);
    EXPECT_NE(-1, source.Find(L"#define Gain_4 5\r\n"));
}

// Covers renaming at word borders, the tab padding of declarations, the name kept for J1939 and an
// input wired twice.
TEST(CodeGenContext, NamesDeclarationsAndWires)
{
    MODEL m;
    // LocalID 7: a lone lower-case "a" is the port A; A2 and myA are other names.
    m.Add(7, L"AND", {{L"A", 1, 1}, {L"B", 1, 1}, {L"Q", 1, 2}}, L"Q = a & B; A2 = myA;");
    // An output name of 13 characters in its declaration gets 7 tabs, one of 40 none.
    m.Add(8, L"Long", {{L"X", 1, 2}, {L"Output_with_a_rather_long_name", 2, 2}}, L"");
    // The name PGN stays in a J1939 symbol; other names are rewritten.
    m.Add(9, L"J", {{L"Speed", 2, 1}}, L"PGN = 1; Speed = 2;", L"", {{L"PGN", 2, 3, false, nullptr, nullptr}}, {},
          L"sae-j1939 message");
    m.Wire(8, L"X", 7, L"A");
    m.Wire(8, L"X", 7, L"A");
    m.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    CString source;
    ASSERT_TRUE(context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires, source));
    int and7 = -1, j9 = -1;
    for (INT_PTR i = 0; i < context.m_Sequence.GetSize(); ++i) {
        if (context.m_Sequence[i].LocalID == 7)
            and7 = (int)i;
        if (context.m_Sequence[i].LocalID == 9)
            j9 = (int)i;
    }
    ASSERT_GE(and7, 0);
    ASSERT_GE(j9, 0);
    // A2 and myA contain the letter of port A but are whole words of their own, so they get no
    // suffix.
    EXPECT_EQ(CString(L"Q_7 = A_7 & B_7; A2 = myA;"), context.m_Sequence[and7].body);
    EXPECT_EQ(CString(L"PGN = 1; Speed_9 = 2;"), context.m_Sequence[j9].body);
    // Wired twice: two assignments in wire-list order.
    EXPECT_NE(-1, context.m_Sequence[and7].inputs.Find(L"A_7 \t= X_8;\r\nA_7 \t= X_8;\r\n// ---- CODE: ----\r\n"));
    bool short13 = false, long40 = false;
    for (INT_PTR i = 0; i < context.m_GlobalDeclarations.GetSize(); ++i) {
        const CString& line = context.m_GlobalDeclarations[i];
        if (line == L"char \t\t\t\tX_8\t\t\t\t\t\t\t __attribute__((section(\"user_logic_data\")));")
            short13 = true;
        if (line == L"unsigned int \t\tOutput_with_a_rather_long_name_8 __attribute__((section(\"user_logic_data\")));")
            long40 = true;
    }
    EXPECT_TRUE(short13);
    EXPECT_TRUE(long40);
    // The sink comes last, after the symbol that feeds it.
    EXPECT_GT(m.records[0].ExecutionPosition, m.records[1].ExecutionPosition);
}

// Checks links that no wire shows: page connectors paired by a number, and symbols tied to rows of
// the CAN message table.
TEST(CodeGenContext, PageReferencesAndBusMapping)
{
    MODEL m;
    // Two page connectors paired by their PageRefId: the one without input
    // takes the value of the one with input.
    m.Add(1, L"Src", {{L"Out", 2, 2}}, L"Out = 4;");
    m.Add(2, L"RefIn", {{L"In", 2, 1}}, L"");
    m.Add(3, L"RefOut", {{L"Out", 2, 2}}, L"");
    m.Add(4, L"Sink", {{L"In", 2, 1}}, L"");
    // Equal numbers make the pair. No wire runs from symbol 2 to symbol 3, so only this can
    // produce the assignment "Out_3 = In_2" and the order checked below.
    m.placements[1].PageRefId = 9;
    m.placements[2].PageRefId = 9;
    m.Wire(1, L"Out", 2, L"In");
    m.Wire(3, L"Out", 4, L"In");
    // A receiving CAN variable of message 0x181 at bit 16, and a CAN
    // control symbol for the transmitted message 0x201.
    m.Add(5, L"Rx", {{L"Out", 2, 2}}, L"Out = os_iaRxVarValue[0]; T = os_cRxMsgReceived_os[0];", L"",
          {{L"INTERN", 1, 1, true, nullptr, L"CAN_MSG"}, {L"ID", 0, 0, true, L"181", nullptr},
           {L"Startbit", 2, 16, true, nullptr, nullptr}, {L"Direction", 0, 0, true, L"Rx", nullptr}});
    m.Add(6, L"Ctrl", {{L"Block", 1, 1}}, L"_F_BLOCK_TX0_os = Block;", L"",
          {{L"INTERN", 1, 1, true, nullptr, L"CAN_CTRL"}, {L"CAN Ctrl", 0, 0, true, L"0x201", nullptr}});
    // Type 0 is a message row and type 1 a variable row; flags 2 marks received and 4 transmitted
    // ones. The loop below adds one element to each of the seven parallel lists per row, because a
    // row is the same index in all of them.
    struct
    {
        const wchar_t* name;
        int type, id, offset, flags;
    } rows[] = {
        {L"RxA", 0, 0x180, 0, 2}, {L"a0", 1, 0x180, 0, 2}, {L"RxB", 0, 0x181, 0, 2}, {L"b0", 1, 0x181, 0, 2},
        {L"b1", 1, 0x181, 16, 2}, {L"TxA", 0, 0x200, 0, 4}, {L"TxB", 0, 0x201, 0, 4},
    };
    for (auto& r : rows) {
        m.messages.Name.Add(r.name);
        m.messages.Type.Add((BYTE)r.type);
        m.messages.ID.Add(r.id);
        m.messages.Length.Add(8);
        m.messages.Offset.Add((WORD)r.offset);
        m.messages.CycleTime.Add(0);
        m.messages.Flags.Add((BYTE)r.flags);
    }
    CString source;
    ASSERT_TRUE(m.Generate(source));
    EXPECT_NE(-1, source.Find(L"Out_3 \t= In_2;"));
    // The pair counts as a dependency like a wire: the output connector runs after the input
    // connector, and the sink after both. Otherwise the value would arrive one cycle late.
    EXPECT_GT(m.records[2].ExecutionPosition, m.records[1].ExecutionPosition);
    EXPECT_GT(m.records[3].ExecutionPosition, m.records[2].ExecutionPosition);
    // Variable rows counted from 0 across received messages: b1 is the
    // third; 0x181 is the second received message.
    EXPECT_EQ(CString(L"Out = os_iaRxVarValue[2]; T = os_cRxMsgReceived_os[1];"), m.symbols[4]->GetBodyCode());
    // 0x201 is the second transmitted message, and the placeholder 0 in the name becomes 2,
    // whereas the received indexes above count from 0.
    EXPECT_EQ(CString(L"_F_BLOCK_TX2_os = Block;"), m.symbols[5]->GetBodyCode());
}

// Ties the indexes in the logic code to the table in the CAN page, as both are built separately
// and have to agree on which messages count.
TEST(CodeGenContext, ReceivedMessageFlagsFollowTheCanPage)
{
    // 22 received messages 0x300.. with two variables each (bits 0 and 16),
    // behind a received message row without variables, which the CAN page
    // leaves out of its received-message table. A receiving symbol reads the
    // flag at its message's position in that table and the variable at its
    // position among the received variable rows.
    MODEL m;
    // Adds one element to each of the seven lists, so that all of them stay the same length.
    auto row = [&m](const wchar_t* name, int type, int id, int offset, int flags) {
        m.messages.Name.Add(name);
        m.messages.Type.Add((BYTE)type);
        m.messages.ID.Add(id);
        m.messages.Length.Add(8);
        m.messages.Offset.Add((WORD)offset);
        m.messages.CycleTime.Add(0);
        m.messages.Flags.Add((BYTE)flags);
    };
    // A row that would shift every flag index by one if the logic code counted it while the page
    // does not.
    row(L"Empty", 0, 0x2FF, 0, 2);
    const int MESSAGES = 22;
    for (int k = 0; k < MESSAGES; ++k) {
        row(L"Msg", 0, 0x300 + k, 0, 2);
        row(L"Lo", 1, 0x300 + k, 0, 2);
        row(L"Hi", 1, 0x300 + k, 16, 2);
    }
    // Both ends of the used range and some positions between. The largest, 19, also sets the
    // number of flags expected at the end.
    const int probes[] = {0, 1, 7, 18, 19};
    for (int k : probes)
        m.Add(100 + k, L"Rx", {{L"Out", 2, 2}}, L"Out = os_iaRxVarValue[0]; T = os_cRxMsgReceived_os[0];", L"",
              {{L"INTERN", 1, 1, true, nullptr, L"CAN_MSG"},
               {L"ID", 0, 0, true, CStringHelper::Format(L"%x", 0x300 + k), nullptr},
               {L"Startbit", 2, 16, true, nullptr, nullptr},
               {L"Direction", 0, 0, true, L"Rx", nullptr}});
    CString source;
    m.MakeRecords();
    CProjectFile::CODEGEN_CONTEXT context;
    ASSERT_TRUE(context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires, source));
    DATAPAGE pages[2];
    // Uses the same model after the logic code, so the indexes already written into the bodies are
    // measured against this table.
    ASSERT_TRUE(context.GenerateCanConfig(&m.config, &m.canOpen, &m.messages, pages));
    ASSERT_NE(nullptr, pages[0].pBuffer);
    for (size_t i = 0; i < sizeof(probes) / sizeof(probes[0]); ++i) {
        int k = probes[i];
        // The page's received-message entry k: identifier bits 0-15 at 0x200 + 8k.
        const BYTE* entry = pages[0].pBuffer + 0x200 + 8 * k;
        // The identifier is stored low byte first: message 7 has 0x307, so its entry at 0x238
        // begins with 07 03.
        EXPECT_EQ(0x300 + k, entry[0] | (entry[1] << 8)) << k;
        // Each message has two variables and the probes read the second one, so message 7 uses
        // variable 2 * 7 + 1 = 15 and flag 7. Symbols were added in the order of the probes, which
        // is why i finds the right one.
        EXPECT_EQ(CStringHelper::Format(L"Out = os_iaRxVarValue[%d]; T = os_cRxMsgReceived_os[%d];", 2 * k + 1, k),
                  m.symbols[(int)i]->GetBodyCode())
            << k;
    }
    // The flag of the 20th message lies inside the 20 flags that the main
    // loop clears.
    EXPECT_NE(-1, source.Find(L"os_cRxMsgReceived_os[19];"));
    EXPECT_EQ(-1, source.Find(L"os_cRxMsgReceived_os[20]"));
    // The count follows the highest flag that is read, 19 + 1 = 20, and not the 22 messages in the
    // table.
    EXPECT_NE(-1, source.Find(L"for (i = 0; i < 20; i++)"));
    // The caller holds the page buffers and releases them once the entries have been read.
    pages[0].Free();
    pages[1].Free();
}

namespace {

// The section and mark passes as they were made one after another over the
// whole text; the one-pass forms must give the same text.
CString SectionInPasses(CString section)
{
    section.Replace(L"// insert init code here", L"");
    section.Replace(L"\n", L"\r\n");
    section.Replace(L"\r\r", L"\r");
    section.Replace(L"\r\n", L"\r\n\t\t");
    return L"\t\t" + section;
}

CString MarksInPasses(CString text)
{
    text.Replace(L"/*br*/", L"\r\n");
    text.Replace(L"/*tab*/", L"\t");
    return text;
}

} // namespace

// Runs both one-pass routines against their references, first on chosen texts and then on random
// ones.
TEST(CodeGenContext, OnePassShapingMatchesThePassesInTurn)
{
    // Mostly runs of "\r" and "\n" of different lengths, marks that are cut short, overlap or sit
    // inside each other, and placeholders whose removal forms something new from the text around
    // them.
    const wchar_t* cases[] = {
        L"",
        L"a",
        L"\n",
        L"\r",
        L"\r\r",
        L"\r\r\r",
        L"\r\r\r\r\n",
        L"\r\n",
        L"\r\r\n",
        L"\n\r",
        L"\n\n\r\r\n\r",
        L"x = 1;\ny = 2;\r\nz = 3;\r\r\n",
        L"// insert init code here",
        L"// insert init code here\n// insert init code here",
        L"// insert // insert init code hereinit code here",
        L"\r// insert init code here\r\n",
        L"\r// insert init code here\r",
        L"// insert init code her",
        L"/*br*/",
        L"/*tab*/",
        L"/*tab*/*br*/",
        L"/*br*/*br*/",
        L"/*tab*/*tab*/",
        L"/*b/*br*/r*/",
        L"/*ta/*tab*/b*/",
        L"/*tab/*br*/",
        L"/*br*//*tab*/",
        L"/*b// insert init code herer*/",
        L"/*",
        L"/*br*",
        L"/*tab*",
        L"a/*tab*/b/*br*/c\n/*tab*//*tab*/\r\r",
    };
    for (const wchar_t* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_EQ(CProjectFile::CODEGEN_CONTEXT::ShapeSection(text), SectionInPasses(text));
        EXPECT_EQ(CProjectFile::CODEGEN_CONTEXT::ExpandMarks(text), MarksInPasses(text));
    }
    // Texts put together from the troublesome pieces in many orders.
    const wchar_t* pieces[] = {L"\r", L"\n", L"/", L"*", L"br", L"tab", L"*/", L"/*", L"// insert init code here",
                               L"// insert ", L"init code here", L"x"};
    // A fixed start value gives the same 3000 texts on every run, so a failure can be repeated.
    unsigned seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        CString text;
        // Between 1 and 14 pieces per text.
        int count = 1 + round % 14;
        for (int k = 0; k < count; ++k) {
            // Unsigned arithmetic wraps without undefined behaviour. The piece is chosen from the
            // upper bits, because the low bits of such a generator repeat after a short period.
            seed = seed * 1103515245u + 12345u;
            text += pieces[(seed >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        SCOPED_TRACE(testing::PrintToString(text.Std()));
        // ASSERT stops at the first text that differs; the trace above shows it with its control
        // characters made visible.
        ASSERT_EQ(CProjectFile::CODEGEN_CONTEXT::ShapeSection(text), SectionInPasses(text));
        ASSERT_EQ(CProjectFile::CODEGEN_CONTEXT::ExpandMarks(text), MarksInPasses(text));
    }
}

// Puts marks of the frame into the declarations themselves and checks that none is left over in
// the source.
TEST(CodeGenContext, MarksInsideDeclarationsAreStillFilled)
{
    // A mark met inside an earlier part is filled as well, as when the marks
    // were filled one after another.
    CProjectFile::CODEGEN_CONTEXT context;
    // A fixed clock makes the stamp line the same on every run.
    context.m_Now = [] { return COleDateTime(2026, 1, 1, 0, 0, 0); };
    context.m_GlobalDeclarations.Add(L"int g; // [LOCAL]");
    context.m_LocalDeclarations.Add(L"int l; // [MAIN]");
    CString result;
    context.GenerateMainSource(&result, L"init();", L"step();", nullptr);
    EXPECT_EQ(result.Find(L"[LOCAL]"), -1);
    EXPECT_EQ(result.Find(L"[MAIN]"), -1);
    int first = result.Find(L"int l;");
    ASSERT_GE(first, 0);
    // The local declaration has to appear twice: once inside the comment after "int g;", where
    // [LOCAL] stood, and once at its regular place.
    EXPECT_GT(result.Find(L"int l;", first + 1), first);
    // The first copy starts 10 characters after "int g;" begins, so it lies within the 20 allowed
    // here.
    EXPECT_LT(first, result.Find(L"int g;") + 20);
    int step = result.Find(L"step();");
    ASSERT_GE(step, 0);
    // [MAIN] came in with the local declaration, so the step code is filled in there as well as at
    // its own place.
    EXPECT_GT(result.Find(L"step();", step + 1), step);
}

// The source is put together in one pass from the symbols' parts; it must
// be what the passes of GenerateMainSource make of the same parts, also
// when the code holds line ends of every kind, the marks the shaping takes
// out or the marks of the frame (which the passes fill).
TEST(CodeGenContext, OnePassSourceMatchesThePasses)
{
    const int T_INT = 2, P_IN = 1, P_OUT = 2, P_LOCAL = 3;
    // The local column is a port name, so "L_[INIT]" carries a mark into a declaration, while the
    // other marks sit in code.
    const struct
    {
        const wchar_t* init;
        const wchar_t* body;
        const wchar_t* local;
    } cases[] = {
        {L"Q = 0;", L"Q = A;", L"L"},
        {L"Q = 0;\r\r\n// insert init code here\r", L"\nQ = A;\r\r\r\n/*br*/x/*tab*/\n\r", L"L"},
        {L"// insert init code here", L"// insert init code here\r\n\r", L"L"},
        {L"Q = 0; // [MAIN]", L"Q = A;", L"L"},
        {L"Q = 0;", L"Q = A; // [GLOBAL] [LOCAL] [INIT] [MAIN]", L"L"},
        {L"Q = 0;", L"Q = A;", L"L_[INIT]"},
        {L"", L"", L"L"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.init) + L"|" + c.body + L"|" + c.local));
        MODEL m;
        m.Add(1, L"Src", {{L"Q", T_INT, P_OUT}, {c.local, T_INT, P_LOCAL}}, c.body, c.init,
              {{L"Limit", 2, 7, false, nullptr, nullptr}});
        // The body ends with a lone "\r" and the generator adds "\r\n" behind it, so a sequence to
        // be merged lies across the seam of two parts. Shaping each part on its own would miss it.
        m.Add(2, L"Sink", {{L"A", T_INT, P_IN}}, L"A = A;\r", c.init);
        m.Add(3, L"Sink", {{L"A", T_INT, P_IN}}, c.body, L"");
        m.Wire(1, L"Q", 2, L"A");
        m.Wire(1, L"Q", 3, L"A");
        m.MakeRecords();
        CProjectFile::CODEGEN_CONTEXT context;
        // The same context and the same fixed clock serve both texts, so the stamps agree and no
        // masking is needed.
        context.m_Now = [] { return COleDateTime(2026, 1, 1, 0, 0, 0); };
        CString source;
        ASSERT_TRUE(context.GenerateLogicCode(&m.config, &m.j1939, &m.records, &m.messages, &m.canOpen, &m.wires,
                                              source));
        CString init = L"// ==============================================\r\n// Initializing code\r\n"
                       L"// ==============================================\r\n";
        CString main = L"// ==============================================\r\n// Transformation code\r\n"
                       L"// ==============================================\r\n";
        // Inputs come directly before the body, and each symbol is closed by two line ends in the
        // main part but by one in the init part. The walk keeps execution order.
        for (INT_PTR i = 0; i < context.m_Sequence.GetSize(); ++i) {
            init += context.m_Sequence[i].init + L"\r\n";
            main += context.m_Sequence[i].inputs + context.m_Sequence[i].body + L"\r\n\r\n";
        }
        CString expected;
        context.GenerateMainSource(&expected, init, main, &m.config);
        // The editor marks are expanded last, over the whole text, because the source from
        // GenerateLogicCode already has them expanded.
        expected = CProjectFile::CODEGEN_CONTEXT::ExpandMarks(expected);
        EXPECT_EQ(expected.ToNarrow(1252), source.ToNarrow(1252));
    }
}
