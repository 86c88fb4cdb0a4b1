// etiquetas-lote's command line and list file, read without the store: what each accepts, and the
// exact complaint about what it refuses.

#include "tools/lote/VornLoteLista.h"
#include "tools/lote/VornLoteOpcoes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts the literals from UTF-8 so accented arguments reach LerOpcoes intact; the list holds
// only the arguments, with no program name in front, since a stray first word would be refused as
// "argumento inesperado".
QStringList Args(std::initializer_list<const char*> l) {
    QStringList r;
    for (const char* a : l)
        r << QString::fromUtf8(a);
    return r;
}

// An item as "line:search:key:quantity[:price]".
std::string Item(const TVornItemLista& i) {
    // NomeColuna gives the header spelling of the column that found the item, so an item found
    // through the ean13 column reads "2:ean13:...".
    std::string s = std::to_string(i.Linha) + ":" + NomeColuna(i.Procura).toStdString() + ":" +
                    i.Chave.toStdString() + ":" + std::to_string(i.Quantidade);
    if (i.Preco) s += ":" + std::to_string(*i.Preco);
    return s;
}

std::vector<std::string> Itens(const TVornLista& l) {
    std::vector<std::string> r;
    for (const TVornItemLista& i : l.Itens)
        r.push_back(Item(i));
    return r;
}

// "line: message" strings let a whole error list be compared in one EXPECT_EQ, showing every
// difference at once.
std::vector<std::string> Erros(const TVornLista& l) {
    std::vector<std::string> r;
    for (const TVornErroLista& e : l.Erros)
        r.push_back(std::to_string(e.Linha) + ": " + e.Mensagem.toStdString());
    return r;
}

} // namespace

TEST(OpcoesLote, LongOptionsTakeTheirValueAfterABlankOrAnEqualsSign) {
    // Both spellings are mixed on purpose; the blank after the comma in "1, 2,30" is tolerated,
    // and "-2" after --temperatura is read as its value, not as an option.
    TVornOpcoesLote o =
        LerOpcoes(Args({"--codigos=1, 2,30", "--quantidade", "4", "--modelo", "zpl", "--dpi=300",
                        "--pagina-codigo", "pce1252", "--porta", "RAW:GONDOLA", "--simular"}));
    EXPECT_EQ(o.Origem, TVornOpcoesLote::orCodigos);
    EXPECT_EQ(o.Codigos, (std::vector<int>{1, 2, 30}));
    EXPECT_EQ(o.Quantidade, 4);
    EXPECT_EQ(o.Modelo, etqZPLII);
    EXPECT_EQ(o.DPI, dpi300);
    EXPECT_EQ(o.PaginaDeCodigo, pce1252);
    EXPECT_EQ(o.Porta, QStringLiteral("RAW:GONDOLA"));
    EXPECT_TRUE(o.Simular);

    // --modelo accepts the enum name etqEscLabel as well as the short word used above.
    o = LerOpcoes(Args({"--solicitacoes", "--baixar-solicitacoes", "--modelo=etqEscLabel", "--temperatura",
                        "-2", "--servidor", "loja7", "--porta-banco=3307"}));
    EXPECT_EQ(o.Origem, TVornOpcoesLote::orSolicitacoes);
    EXPECT_TRUE(o.BaixarSolicitacoes);
    EXPECT_EQ(o.Modelo, etqEscLabel);
    EXPECT_EQ(o.Temperatura, -2);
    EXPECT_EQ(o.Servidor, QStringLiteral("loja7"));
    EXPECT_EQ(o.PortaBanco, 3307);

    // The help and the version need nothing else.
    EXPECT_TRUE(LerOpcoes(Args({"--ajuda"})).Ajuda);
    EXPECT_TRUE(LerOpcoes(Args({"-h"})).Ajuda);
    EXPECT_TRUE(LerOpcoes(Args({"--version"})).Versao);
}

TEST(OpcoesLote, UsageErrorsSayWhatIsWrong) {
    struct Caso {
        std::vector<const char*> Args;
        const char* Erro;
    } Casos[] = {
        {{}, "diga o que imprimir: --solicitacoes, --lista ARQUIVO ou --codigos COD[,COD...]"},
        {{"--solicitacoes", "--codigos", "1"}, "use só um de --solicitacoes, --lista e --codigos"},
        {{"--codigos", "1,x"}, "--codigos: 'x' não é um código interno"},
        {{"--codigos", "1", "--quantidade", "0"},
         "--quantidade espera um número inteiro maior que zero, não '0'"},
        {{"--lista", "a.csv", "--quantidade", "2"}, "--quantidade vale só para --codigos"},
        {{"--codigos", "1", "--baixar-solicitacoes"}, "--baixar-solicitacoes vale só para --solicitacoes"},
        {{"--codigos", "1", "--modelo", "zebra"},
         "--modelo não conhece 'zebra' (use ppla, pplb, zpl, epl2 ou esc)"},
        {{"--codigos", "1", "--dpi", "2"}, "--dpi não conhece '2' (use 203, 300 ou 600)"},
        {{"--codigos", "1", "--avanco", "6OO"}, "--avanco espera um número inteiro, não '6OO'"},
        {{"--codigos", "1", "--porta"}, "--porta espera um valor"},
        {{"--codigos", "1", "--simular=sim"}, "--simular não leva valor"},
        {{"--codigos", "1", "--imprimir"}, "opção desconhecida: '--imprimir'"},
        {{"--codigos", "1", "extra"}, "argumento inesperado: 'extra'"},
        {{"--codigos", "1", "--porta", "COM1", "--saida", "x.prn"}, "use --porta ou --saida, não os dois"},
        {{"--solicitacoes", "--porta-banco", "70000"}, "--porta-banco: a porta 70000 não existe (1 a 65535)"},
    };
    // Each case must throw EUsoLote; a different exception type escapes the catch and fails the
    // test as an error, not as a mismatch.
    for (const Caso& c : Casos) {
        QStringList a;
        for (const char* s : c.Args)
            a << QString::fromUtf8(s);
        // Tags any failure with the joined arguments so the failing case can be identified.
        SCOPED_TRACE(a.join(' ').toStdString());
        try {
            LerOpcoes(a);
            ADD_FAILURE() << "accepted";
        } catch (const EUsoLote& e) {
            // The message is compared byte for byte, accents included, so changing any wording
            // breaks this test.
            EXPECT_STREQ(e.what(), c.Erro);
        }
    }
}

TEST(ListaLote, TheHeaderChoosesTheSeparatorAndTheColumns) {
    struct Caso {
        const char* Nome;
        // Raw bytes rather than text, so the byte-order mark and the single-byte encoding reach
        // LerLista undecoded.
        QByteArray Texto;
        std::vector<std::string> Itens;
    } Casos[] = {
        {"TSV with a byte-order mark and CR LF",
         "\xEF\xBB\xBF"
         "ean13\tquantidade\r\n789-1000-900154\t2\r\n",
         {"2:ean13:789-1000-900154:2"}},
        {"semicolons, blanks around fields, extra columns passed over",
         "descricao;codprod;quantidade;preco\n"
         "ARROZ; 12 ;3;4,99\n",
         {"2:codprod:12:3:4.990000"}},
        {"commas with a quoted price",
         "referencia,quantidade,preco\n\"MOL-01\",1,\"1.234,56\"\n",
         {"2:referencia:MOL-01:1:1234.560000"}},
        {"the first search column filled counts",
         "codprod;ean13;referencia;quantidade\n;789;X;1\n5;789;;2\n;;X;3\n",
         {"2:ean13:789:1", "3:codprod:5:2", "4:referencia:X:3"}},
        {"Windows-1252 text", "referencia;quantidade\nP\xC3O-01;1\n", {"2:referencia:P\xC3\x83O-01:1"}},
        {"a quote inside a quoted field",
         "referencia;quantidade\n\"O\"\"BRIEN\";1\n",
         {"2:referencia:O\"BRIEN:1"}},
    };
    // Cases cover tab, semicolon and comma separators; with commas, a price like "1.234,56" has to
    // be quoted to survive.
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        const TVornLista l = LerLista(c.Texto);
        // Checked first, so a rejected row shows its own message instead of only a shorter item
        // list.
        EXPECT_EQ(Erros(l), std::vector<std::string>{});
        EXPECT_EQ(Itens(l), c.Itens);
    }
}

TEST(ListaLote, EachBadLineIsNamedAndTheGoodOnesKept) {
    const TVornLista l = LerLista("codprod;quantidade;preco\n"
                                  "1;2\n"
                                  "\n"
                                  "abc;1\n"
                                  "2;2x\n"
                                  "3;0\n"
                                  ";1\n"
                                  "4;1;12.50\n"
                                  "5;1;-5,00\n"
                                  "6;1;1234567890,00\n"
                                  "7;1;1;1\n"
                                  "\"8;1\n"
                                  "9;1;123.456.789,99\n"
                                  "   \n");
    // A row with fewer fields than the header is accepted, so "1;2" needs no price; a price uses
    // "." only as a thousands mark and "," for the decimals, and 123456789,99 still fits while
    // 1234567890,00 is refused.
    EXPECT_EQ(Itens(l), (std::vector<std::string>{"2:codprod:1:2", "13:codprod:9:1:123456789.990000"}));
    EXPECT_EQ(Erros(l), (std::vector<std::string>{
                            "3: linha vazia",
                            "4: codprod 'abc' não é um código interno",
                            "5: quantidade '2x' inválida: um número inteiro maior que zero",
                            "6: quantidade '0' inválida: um número inteiro maior que zero",
                            "7: sem codprod, ean13 ou referencia",
                            "8: preço '12.50' inválido: escreva-o como 1.234,56 ou 1234,56",
                            "9: preço '-5,00' inválido: escreva-o como 1.234,56 ou 1234,56",
                            "10: preço '1234567890,00' inválido: escreva-o como 1.234,56 ou 1234,56",
                            "11: 4 campos, e o cabeçalho tem 3",
                            "12: aspas não fechadas",
                            "14: linha vazia",
                        }));
}

TEST(ListaLote, AHeaderThatCannotServeStopsAtLineOne) {
    struct Caso {
        QByteArray Texto;
        const char* Erro;
    } Casos[] = {
        {"", "1: falta o cabeçalho (codprod, ean13 ou referencia; quantidade; preco)"},
        {"descricao;quantidade\nARROZ;1\n", "1: o cabeçalho não tem a coluna codprod, ean13 ou referencia"},
        {"codprod;qtd\n1;1\n", "1: o cabeçalho não tem a coluna quantidade"},
        {"codprod;quantidade;CodProd\n1;1;2\n", "1: a coluna codprod aparece duas vezes no cabeçalho"},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Texto.toStdString());
        const TVornLista l = LerLista(c.Texto);
        // Checked separately, since the error comparison alone would pass if good rows were still
        // kept.
        EXPECT_TRUE(l.Itens.empty());
        EXPECT_EQ(Erros(l), std::vector<std::string>{c.Erro});
    }
}
