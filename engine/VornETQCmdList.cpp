#include "engine/VornETQCmdList.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

#include "util/VornUtilMemoria.h"
#include "util/VornUtilStrings.h"

// ---- TVornETQSaida ------------------------------------------------------------------------------

TVornETQSaida::TVornETQSaida(std::string_view ALineEnd, bool AConvertLineBreaks) {
    SetQuebra(ALineEnd, AConvertLineBreaks);
}

void TVornETQSaida::SetQuebra(std::string_view ALineEnd, bool AConvertLineBreaks) {
    if (ALineEnd.empty() || ALineEnd.size() > fQuebra.size())
        throw std::invalid_argument("TVornETQSaida: line end of one or two bytes");
    fTamQuebra = ALineEnd.size();
    std::copy(ALineEnd.begin(), ALineEnd.end(), fQuebra.begin());
    fConverte = AConvertLineBreaks;
}

void TVornETQSaida::ComQuebras(std::string_view s) {
    if (!fConverte) {
        Texto(s);
        return;
    }
    const size_t n = s.size();
    size_t inicio = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c != '\r' && c != '\n') continue;
        Texto(s.substr(inicio, i - inicio));
        LinhaNova();
        if (c == '\r' && i + 1 < n && s[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    Texto(s.substr(inicio));
}

namespace {

// Gives the memory pages of a buffer back to the system as its bytes stop being needed (they read
// as zeros afterwards), whole pages only.
class TDevolucao {
public:
    explicit TDevolucao(const char* Inicio)
        : fPagina(static_cast<uintptr_t>(sysconf(_SC_PAGESIZE))),
          fDevolvido((reinterpret_cast<uintptr_t>(Inicio) + fPagina - 1) & ~(fPagina - 1)) {}
    // Nothing before Fim is needed any more.
    void Ate(const char* Fim) {
        const uintptr_t fim = reinterpret_cast<uintptr_t>(Fim) & ~(fPagina - 1);
        if (fim <= fDevolvido) return;
        madvise(reinterpret_cast<void*>(fDevolvido), fim - fDevolvido, MADV_DONTNEED);
        fDevolvido = fim;
    }

private:
    uintptr_t fPagina;
    uintptr_t fDevolvido;
};

} // namespace

void TVornETQSaida::Crescer(size_t n) {
    // Room in steps, each zeroed by the string once, just before it is written.
    const size_t passo = std::clamp<size_t>(fDados.size(), 4 * 1024, 256 * 1024);
    const size_t tamanho = std::max(fTamanho + n, fDados.size() + passo);
    if (tamanho > fDados.capacity()) {
        // Capacity the job has not reached costs no memory, only addresses (its pages are never
        // touched): once a job passes 256 KB (the print run's pieces stay well below) it is a long
        // run, and it takes 64 MB of room at once, then eight times that, so it is copied once or
        // twice on its way instead of at every double (each copy writes the job again, to memory
        // the system must first hand over page by page).
        constexpr size_t kLonga = 256 * 1024, kSalto = 64 * 1024 * 1024;
        const size_t capacidade = fDados.capacity();
        Realocar(std::max(tamanho, capacidade < kLonga ? 2 * capacidade : std::max(kSalto, 8 * capacidade)));
    }
    // A long run's next step is made resident in one call rather than page by page as it is written.
    if (fDados.size() >= 256 * 1024) TornarResidente(fDados.data() + fDados.size(), fDados.data() + tamanho);
    fDados.resize(tamanho);
}

void TVornETQSaida::Realocar(size_t Capacidade) {
    constexpr size_t kGrande = 1024 * 1024;
    if (fDados.size() < kGrande) {
        fDados.reserve(Capacidade);
        return;
    }
    // A large job moves piece by piece, each piece's memory given back to the system as soon as it
    // is copied: while it moves the job is in memory about once, not twice.
    std::string novo;
    novo.reserve(Capacidade);
    TDevolucao devolucao(fDados.data());
    for (size_t p = 0; p < fDados.size(); p += kGrande) {
        const size_t k = std::min(kGrande, fDados.size() - p);
        novo.append(fDados, p, k);
        devolucao.Ate(fDados.data() + p + k);
    }
    fDados.swap(novo);
}

void TVornETQSaida::Inserir(size_t Pos, std::string_view Bytes) {
    Reservar(Bytes.size());
    char* d = fDados.data();
    std::memmove(d + Pos + Bytes.size(), d + Pos, fTamanho - Pos);
    std::memcpy(d + Pos, Bytes.data(), Bytes.size());
    fTamanho += Bytes.size();
}

void TVornETQSaida::Remover(size_t Pos, size_t n) {
    char* d = fDados.data();
    std::memmove(d + Pos, d + Pos + n, fTamanho - Pos - n);
    fTamanho -= n;
}

void TVornETQSaida::MoverParaAntes(size_t Inicio, size_t Pos) {
    char* d = fDados.data();
    std::rotate(d + Inicio, d + Pos, d + fTamanho);
}

std::string TVornETQSaida::Retirar() {
    fDados.resize(fTamanho);
    std::string r = std::move(fDados);
    fDados = std::string();
    fTamanho = 0;
    return r;
}

// ---- TVornETQPosicoes ---------------------------------------------------------------------------

void TVornETQPosicoes::Crescer() {
    // A long run's room is made resident a step at a time, as the job's bytes are.
    constexpr size_t kPasso = 64 * 1024;
    if (fCapacidade < fReserva) {
        const size_t limite = std::min(fReserva, fCapacidade + kPasso);
        TornarResidente(fDados.get() + fCapacidade, fDados.get() + limite);
        fCapacidade = limite;
        return;
    }
    // Like the bytes, the positions of a long run grow in large steps of untouched room: once a job
    // passes 8,192 commands it is a long run, and it takes room for 4 M positions at once (16 MB of
    // addresses, whose pages cost memory only as they are written), then eight times that. Each
    // step copies the positions and writes them to new memory, so growing by small steps would cost
    // a long run two or three times the memory writes of its positions.
    constexpr size_t kLonga = 8 * 1024, kGrande = 4 * 1024 * 1024;
    const size_t n = fTamanho;
    const size_t reserva = n < 1024 ? 1024 : n < kLonga ? 8 * n : std::max(kGrande, 8 * n);
    std::unique_ptr<uint32_t[]> novo(new uint32_t[reserva]); // left unwritten
    if (n) std::memcpy(novo.get(), fDados.get(), n * sizeof(uint32_t));
    fDados = std::move(novo);
    fReserva = reserva;
    fCapacidade = reserva;
    if (reserva >= kGrande) {
        fCapacidade = n + kPasso;
        TornarResidente(fDados.get() + n, fDados.get() + fCapacidade);
    }
}

void TVornETQPosicoes::insert(size_t i, uint32_t v) {
    if (fTamanho == fCapacidade) Crescer();
    std::memmove(fDados.get() + i + 1, fDados.get() + i, (fTamanho - i) * sizeof(uint32_t));
    fDados[i] = v;
    ++fTamanho;
}

void TVornETQPosicoes::erase(size_t i) {
    std::memmove(fDados.get() + i, fDados.get() + i + 1, (fTamanho - i - 1) * sizeof(uint32_t));
    --fTamanho;
}

// ---- TVornETQCmdList ----------------------------------------------------------------------------

namespace {

// An entry as it was given: the held line end read back as CR LF.
std::string ComoDada(std::string_view Entrada, std::string_view Quebra) {
    if (Quebra.empty() || Quebra == "\r\n") return std::string(Entrada);
    std::string r;
    r.reserve(Entrada.size() + 16);
    for (size_t p = 0;;) {
        const size_t q = Entrada.find(Quebra, p);
        if (q == std::string_view::npos) {
            r.append(Entrada.substr(p));
            return r;
        }
        r.append(Entrada.substr(p, q - p));
        r += "\r\n";
        p = q + Quebra.size();
    }
}

} // namespace

void TVornETQCmdList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index > Limit)
        throw std::runtime_error(VornStr("Índice fora dos limites da lista (" + std::to_string(Index) + ")"));
}

void TVornETQCmdList::ErroTamanho() {
    throw std::runtime_error(VornStr("Trabalho de impressão acima de 4 GB"));
}

std::string_view TVornETQCmdList::Entrada(int Index) const {
    const auto i = static_cast<size_t>(Index);
    const size_t inicio = fInicios[i];
    return fSaida.Bytes().substr(inicio, Fim(i) - inicio - fSaida.Quebra().size());
}

int TVornETQCmdList::Add(std::string_view S) {
    if (S.empty()) return -1;
    const size_t inicio = fSaida.Tamanho();
    fSaida.ComQuebras(S);
    fSaida.LinhaNova();
    Registrar(inicio);
    return Count() - 1;
}

void TVornETQCmdList::Insert(int Index, std::string_view S) {
    CheckIndex(Index, Count());
    if (S.empty()) return;
    TVornETQSaida entrada(fSaida.Quebra(), fSaida.ConverteQuebras());
    entrada.ComQuebras(S);
    entrada.LinhaNova();
    const auto i = static_cast<size_t>(Index);
    const size_t pos = i < fInicios.size() ? fInicios[i] : fSaida.Tamanho();
    fSaida.Inserir(pos, entrada.Bytes());
    const auto n = static_cast<uint32_t>(entrada.Tamanho());
    for (size_t k = i; k < fInicios.size(); ++k)
        fInicios[k] += n;
    fInicios.insert(i, static_cast<uint32_t>(pos));
}

void TVornETQCmdList::Delete(int Index) {
    CheckIndex(Index, Count() - 1);
    const auto i = static_cast<size_t>(Index);
    const size_t inicio = fInicios[i];
    const size_t n = Fim(i) - inicio;
    fSaida.Remover(inicio, n);
    fInicios.erase(i);
    for (size_t k = i; k < fInicios.size(); ++k)
        fInicios[k] -= static_cast<uint32_t>(n);
}

void TVornETQCmdList::Clear() {
    fSaida.Clear();
    fInicios.clear();
}

int TVornETQCmdList::IndexOf(std::string_view S) const {
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i] == S) return i;
    return -1;
}

std::string TVornETQCmdList::operator[](int Index) const {
    CheckIndex(Index, Count() - 1);
    return ComoDada(Entrada(Index), Quebra());
}

std::string TVornETQCmdList::Text() const {
    if (Quebra().empty()) return std::string(Bytes());
    std::string r;
    r.reserve(Bytes().size() + Bytes().size() / 8);
    for (int i = 0; i < Count(); ++i) {
        r += (*this)[i];
        r += "\r\n";
    }
    return r;
}

void TVornETQCmdList::SetQuebra(std::string_view ALineEnd) {
    if (ALineEnd == Quebra()) return;
    std::vector<std::string> entradas(begin(), end());
    Clear();
    if (ALineEnd.empty())
        fSaida.SetQuebra("\r\n", false);
    else
        fSaida.SetQuebra(ALineEnd, true);
    for (const std::string& e : entradas)
        Add(e);
}

std::string TVornETQCmdList::Retirar() {
    fInicios.clear();
    return fSaida.Retirar();
}

void TVornETQCmdList::MoverUltimaParaOInicio() {
    if (fInicios.size() < 2) return;
    const size_t ultima = fInicios.back();
    const auto n = static_cast<uint32_t>(fSaida.Tamanho() - ultima);
    fSaida.MoverParaAntes(0, ultima);
    fInicios.pop_back();
    for (uint32_t& inicio : fInicios)
        inicio += n;
    fInicios.insert(0, 0);
}

void TVornETQCmdList::VoltarA(const TMarca& m) {
    fInicios.resize(m.Entradas);
    fSaida.Truncar(m.Bytes);
}
