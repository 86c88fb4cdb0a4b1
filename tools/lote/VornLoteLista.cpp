#include "tools/lote/VornLoteLista.h"

#include "impressao/VornFormato.h"
#include "store/VornBancoDados.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

#include <array>

namespace {

// The whole content is tried as UTF-8 first. If any sequence is invalid, the whole content is
// decoded again by DeWindows1252, so a file is never read as half of each. A leading byte-order
// mark is dropped so that the first header name still compares equal.
QString Decodificar(const QByteArray& Bytes) {
    QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString Texto = Utf8(Bytes);
    if (Utf8.hasError()) Texto = DeWindows1252(Bytes);
    if (Texto.startsWith(QChar(0xFEFF))) Texto.remove(0, 1);
    return Texto;
}

// The fields of one line. Empty when a quote is left open.
std::optional<QStringList> Campos(const QString& Linha, QChar Separador) {
    QStringList r;
    QString Campo;
    bool Aspas = false, Citado = false;
    for (qsizetype i = 0; i < Linha.size(); ++i) {
        const QChar c = Linha[i];
        // Inside quotes the separator is plain text, and a doubled quote stands for one quote:
        // "a""b" gives the field a"b.
        if (Aspas) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < Linha.size() && Linha[i + 1] == QLatin1Char('"')) {
                    Campo.append(c);
                    ++i;
                } else {
                    Aspas = false;
                }
            } else {
                Campo.append(c);
            }
        } else if (c == Separador) {
            // An unquoted field is trimmed. A quoted one is kept as it is, including anything
            // written after its closing quote.
            r << (Citado ? Campo : Campo.trimmed());
            Campo.clear();
            Citado = false;
        } else if (c == QLatin1Char('"') && Campo.trimmed().isEmpty()) {
            Campo.clear();
            Aspas = Citado = true;
        } else {
            Campo.append(c);
        }
    }
    if (Aspas) return std::nullopt;
    // The last field has no separator after it, so it is added here. A blank line therefore gives
    // one empty field, and "a;" gives two.
    r << (Citado ? Campo : Campo.trimmed());
    return r;
}

// Only bare digits are accepted, with no sign or blanks. toInt fails beyond int, so "99999999999"
// is refused, and "0" is refused too.
std::optional<int> Quantidade(const QString& Texto) {
    static const QRegularExpression kDigitos(QStringLiteral("^[0-9]+$"));
    if (!kDigitos.match(Texto).hasMatch()) return std::nullopt;
    bool ok = false;
    const int n = Texto.toInt(&ok);
    return ok && n > 0 ? std::optional<int>(n) : std::nullopt;
}

} // namespace

// The names are lowercase because header names are lowered before they are compared with these.
QString NomeColuna(TVornTipoProcura Procura) {
    switch (Procura) {
    case tpCodigoInterno:
        return QStringLiteral("codprod");
    case tpCodigoBarras:
        return QStringLiteral("ean13");
    case tpReferencia:
        return QStringLiteral("referencia");
    }
    return {};
}

std::optional<double> LerPreco(const QString& Texto) {
    // Either plain digits, or one to three digits followed by groups of exactly three after each
    // '.', then optional decimals after ','. "12.50" fails here because its group has two digits.
    static const QRegularExpression kPreco(QStringLiteral("^([0-9]{1,3}(\\.[0-9]{3})*|[0-9]+)(,[0-9]+)?$"));
    const QString t = Texto.trimmed();
    if (!kPreco.match(t).hasMatch()) return std::nullopt;
    QString Numero = t;
    Numero.remove(QLatin1Char('.'));
    if (Numero.section(QLatin1Char(','), 0, 0).size() > 9) return std::nullopt;
    return StrToFloat(Numero);
}

TVornLista LerLista(const QByteArray& Conteudo) {
    TVornLista Lista;
    QStringList Linhas = Decodificar(Conteudo).split(QLatin1Char('\n'));
    // The last line end closes the last line; it does not open an empty one.
    if (!Linhas.isEmpty() && Linhas.last().isEmpty()) Linhas.removeLast();
    // Dropping the '\r' lets CRLF files match header names and fields as LF files do. A '\r' in
    // the middle of a line is kept.
    for (QString& l : Linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    const auto Erro = [&](int Linha, const QString& Mensagem) { Lista.Erros.push_back({Linha, Mensagem}); };
    // Empty content, or a blank first line, means there is no header.
    if (Linhas.isEmpty() || Linhas[0].trimmed().isEmpty()) {
        Erro(1, QStringLiteral("falta o cabeçalho (codprod, ean13 ou referencia; quantidade; preco)"));
        return Lista;
    }

    const QString& Cabecalho = Linhas[0];
    // A tab anywhere in the header wins over ';', and ';' wins over ','.
    const QChar Separador = Cabecalho.contains(QLatin1Char('\t'))  ? QLatin1Char('\t')
                            : Cabecalho.contains(QLatin1Char(';')) ? QLatin1Char(';')
                                                                   : QLatin1Char(',');
    const std::optional<QStringList> Nomes = Campos(Cabecalho, Separador);
    if (!Nomes) {
        Erro(1, QStringLiteral("aspas não fechadas no cabeçalho"));
        return Lista;
    }
    // The position of each column the list reads; -1 when the header does not name it.
    std::array<int, 3> ColunaProcura{-1, -1, -1};
    int ColunaQuantidade = -1, ColunaPreco = -1;
    for (int i = 0; i < Nomes->size(); ++i) {
        // Names are trimmed and lowered, so " EAN13 " matches ean13. ColunaProcura is indexed in
        // the enum's order.
        const QString Nome = (*Nomes)[i].trimmed().toLower();
        int* Coluna = nullptr;
        for (int p = tpCodigoInterno; p <= tpReferencia; ++p)
            if (Nome == NomeColuna(static_cast<TVornTipoProcura>(p))) Coluna = &ColunaProcura[p];
        if (Nome == QLatin1String("quantidade")) Coluna = &ColunaQuantidade;
        if (Nome == QLatin1String("preco")) Coluna = &ColunaPreco;
        // A column the list does not read is ignored, even when it is repeated.
        if (!Coluna) continue;
        // A known column named twice stops the whole read, since it is unclear which one holds the
        // value.
        if (*Coluna >= 0) {
            Erro(1, QStringLiteral("a coluna %1 aparece duas vezes no cabeçalho").arg(Nome));
            return Lista;
        }
        *Coluna = i;
    }
    if (ColunaProcura == std::array<int, 3>{-1, -1, -1}) {
        Erro(1, QStringLiteral("o cabeçalho não tem a coluna codprod, ean13 ou referencia"));
        return Lista;
    }
    // quantidade is required. preco may be absent and stays at -1.
    if (ColunaQuantidade < 0) {
        Erro(1, QStringLiteral("o cabeçalho não tem a coluna quantidade"));
        return Lista;
    }

    for (int n = 1; n < Linhas.size(); ++n) {
        const int Linha = n + 1;
        if (Linhas[n].trimmed().isEmpty()) {
            Erro(Linha, QStringLiteral("linha vazia"));
            continue;
        }
        const std::optional<QStringList> c = Campos(Linhas[n], Separador);
        if (!c) {
            Erro(Linha, QStringLiteral("aspas não fechadas"));
            continue;
        }
        // Fewer fields than the header is allowed, and the missing columns read as empty through
        // Valor. More fields than the header is an error.
        if (c->size() > Nomes->size()) {
            Erro(Linha, QStringLiteral("%1 campos, e o cabeçalho tem %2").arg(c->size()).arg(Nomes->size()));
            continue;
        }
        const auto Valor = [&](int Coluna) {
            return Coluna >= 0 && Coluna < c->size() ? (*c)[Coluna] : QString();
        };

        TVornItemLista Item;
        Item.Linha = Linha;
        bool Achou = false;
        // A row may fill more than one search column: the first of codprod, ean13, referencia counts.
        for (int p = tpCodigoInterno; p <= tpReferencia && !Achou; ++p) {
            const QString Chave = Valor(ColunaProcura[p]);
            // A blank key is passed over, so the next search column in order is tried.
            if (Chave.trimmed().isEmpty()) continue;
            Item.Procura = static_cast<TVornTipoProcura>(p);
            Item.Chave = Chave;
            Achou = true;
        }
        // All problems of one line are gathered and joined with "; " into a single error. codprod
        // must be digits, with blanks around them allowed. ean13 needs at least one digit.
        // referencia is not checked.
        QStringList Problemas;
        if (!Achou) {
            Problemas << QStringLiteral("sem codprod, ean13 ou referencia");
        } else if (Item.Procura == tpCodigoInterno &&
                   !QRegularExpression(QStringLiteral("^\\s*[0-9]+\\s*$")).match(Item.Chave).hasMatch()) {
            Problemas << QStringLiteral("codprod '%1' não é um código interno").arg(Item.Chave);
        } else if (Item.Procura == tpCodigoBarras &&
                   !Item.Chave.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
            Problemas << QStringLiteral("ean13 '%1' não tem dígitos").arg(Item.Chave);
        }
        const QString TextoQuantidade = Valor(ColunaQuantidade);
        if (const std::optional<int> q = Quantidade(TextoQuantidade))
            Item.Quantidade = *q;
        else
            Problemas << QStringLiteral("quantidade '%1' inválida: um número inteiro maior que zero")
                             .arg(TextoQuantidade);
        // An empty preco field leaves Preco unset. A non-empty one must pass LerPreco.
        if (const QString TextoPreco = Valor(ColunaPreco); !TextoPreco.isEmpty()) {
            Item.Preco = LerPreco(TextoPreco);
            if (!Item.Preco)
                Problemas << QStringLiteral("preço '%1' inválido: escreva-o como 1.234,56 ou 1234,56")
                                 .arg(TextoPreco);
        }
        // A line with any problem yields no item at all.
        if (!Problemas.isEmpty()) {
            Erro(Linha, Problemas.join(QStringLiteral("; ")));
            continue;
        }
        Lista.Itens.push_back(Item);
    }
    return Lista;
}
