#pragma once
// The bytes of a print job as they are composed, and the command list the component shows over them.
//
// A job is held as one buffer of bytes. The writers append their commands straight to its end
// (TVornETQSaida), with the printer's line end between the lines of a command and after it, so the
// buffer is the job the printer gets and no pass over it is needed before it is sent. The command
// list (TVornETQCmdList) keeps where each command starts in that buffer: its count, its entries and
// its text are the list of command texts the component has always shown, each entry with CR LF as
// its line breaks and the text with CR LF after every entry.
//
// A list without a line end of its own (the base writer, a writer that rewrites whole jobs) holds
// every entry as it was given, followed by CR LF: its buffer is then the list's text.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where commands are written: a growing buffer of bytes with the line end to write between lines.
class TVornETQSaida {
public:
    // ALineEnd: "\r", "\n" or "\r\n". With AConvertLineBreaks every line break of the bytes given to
    // ComQuebras becomes ALineEnd; without, they are written as given.
    explicit TVornETQSaida(std::string_view ALineEnd = "\r\n", bool AConvertLineBreaks = false);

    std::string_view Quebra() const { return {fQuebra.data(), fTamQuebra}; }
    bool ConverteQuebras() const { return fConverte; }
    void SetQuebra(std::string_view ALineEnd, bool AConvertLineBreaks);

    // The writer's own bytes, which hold no line break.
    void Texto(std::string_view s) {
        std::memcpy(Reservar(s.size()), s.data(), s.size());
        fTamanho += s.size();
    }
    // A literal: its size is known here, so the copy is a few moves.
    template <size_t N> void Texto(const char (&s)[N]) {
        std::memcpy(Reservar(N - 1), s, N - 1);
        fTamanho += N - 1;
    }
    // The first n bytes of Blocos, whose size is a multiple of 16 (n or more): copied 16 bytes at a
    // time into the room past the end, which takes what lies beyond n as scratch.
    void Blocos(std::string_view Blocos, size_t n) {
        char* p = Reservar(Blocos.size());
        for (size_t i = 0; i < Blocos.size(); i += 16)
            std::memcpy(p + i, Blocos.data() + i, 16);
        fTamanho += n;
    }
    void Caractere(char c) {
        *Reservar(1) = c;
        ++fTamanho;
    }
    // A decimal number.
    [[gnu::always_inline]] void Numero(int32_t v) { Avancar(Inteiro(Reservar(11), v)); }
    void Numero(int64_t v) {
        char* p = Reservar(20);
        Avancar(std::to_chars(p, p + 20, v).ptr);
    }
    // The line end.
    void LinhaNova() {
        char* p = Reservar(2);
        p[0] = fQuebra[0];
        p[1] = fQuebra[1];
        fTamanho += fTamQuebra;
    }

    // v in decimal at p; returns the end.
    [[gnu::always_inline]] static char* Decimal(char* p, uint32_t v) {
        if (v < 100) {
            if (v < 10) {
                *p = static_cast<char>('0' + v);
                return p + 1;
            }
            std::memcpy(p, kPares + 2 * v, 2);
            return p + 2;
        }
        if (v < 10000) {
            if (v < 1000) {
                *p++ = static_cast<char>('0' + v / 100);
            } else {
                std::memcpy(p, kPares + 2 * (v / 100), 2);
                p += 2;
            }
            std::memcpy(p, kPares + 2 * (v % 100), 2);
            return p + 2;
        }
        return std::to_chars(p, p + 10, v).ptr;
    }
    // v in decimal, with its sign when negative, at p (at most 11 bytes); returns the end.
    [[gnu::always_inline]] static char* Inteiro(char* p, int32_t v) {
        if (v >= 0) return Decimal(p, static_cast<uint32_t>(v));
        *p++ = '-';
        return Decimal(p, 0u - static_cast<uint32_t>(v));
    }
    // v (0 <= v < 10^n) as exactly n digits, left-filled with zeros, at p; returns the end.
    static char* Digitos(char* p, uint32_t v, int n) {
        if (n == 4) {
            std::memcpy(p, kPares + 2 * (v / 100), 2);
            std::memcpy(p + 2, kPares + 2 * (v % 100), 2);
            return p + 4;
        }
        if (n == 3) {
            *p = static_cast<char>('0' + v / 100);
            std::memcpy(p + 1, kPares + 2 * (v % 100), 2);
            return p + 3;
        }
        char* fim = p + n;
        for (char* q = fim; q > p;) {
            if (q - p >= 2) {
                q -= 2;
                std::memcpy(q, kPares + 2 * (v % 100), 2);
                v /= 100;
            } else {
                *--q = static_cast<char>('0' + v % 10);
            }
        }
        return fim;
    }
    static constexpr char kPares[201] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Bytes that may hold line breaks (CR LF, a lone CR or a lone LF): each one becomes the line
    // end when the output converts them.
    void ComQuebras(std::string_view s);

    // Room for n more bytes at the end, where the writer may write directly; Avancar then takes
    // the bytes up to Fim as written.
    char* Reservar(size_t n) {
        if (fDados.size() - fTamanho < n) Crescer(n);
        return fDados.data() + fTamanho;
    }
    void Avancar(const char* Fim) { fTamanho = static_cast<size_t>(Fim - fDados.data()); }

    size_t Tamanho() const { return fTamanho; }
    std::string_view Bytes() const { return {fDados.data(), fTamanho}; }
    // Keeps the first n bytes.
    void Truncar(size_t n) { fTamanho = n; }
    // Puts Bytes at position Pos, moving what follows.
    void Inserir(size_t Pos, std::string_view Bytes);
    // Removes n bytes at Pos.
    void Remover(size_t Pos, size_t n);
    // Moves the bytes from Pos to the end before the bytes from Inicio (Inicio <= Pos).
    void MoverParaAntes(size_t Inicio, size_t Pos);
    // The bytes written; the output is left empty.
    std::string Retirar();
    void Clear() { fTamanho = 0; }

private:
    void Crescer(size_t n);
    void Realocar(size_t Capacidade);

    // Its size is the room already made (zero bytes past fTamanho): growing in steps makes the
    // string itself double its capacity, so large jobs grow without a copy per step.
    std::string fDados;
    size_t fTamanho = 0;
    std::array<char, 2> fQuebra{'\r', '\n'};
    size_t fTamQuebra = 2;
    bool fConverte = false;
};

// The positions of a job's commands in its buffer: an array of 32-bit offsets whose room is made
// without being written (a long run takes room for millions of them at once, and only the part it
// fills costs memory), appended to without a check beyond the room left.
class TVornETQPosicoes {
public:
    size_t size() const { return fTamanho; }
    bool empty() const { return fTamanho == 0; }
    uint32_t operator[](size_t i) const { return fDados[i]; }
    uint32_t& operator[](size_t i) { return fDados[i]; }
    uint32_t* begin() { return fDados.get(); }
    uint32_t* end() { return fDados.get() + fTamanho; }
    uint32_t back() const { return fDados[fTamanho - 1]; }
    void push_back(uint32_t v) {
        if (fTamanho == fCapacidade) Crescer();
        fDados[fTamanho++] = v;
    }
    void pop_back() { --fTamanho; }
    void clear() { fTamanho = 0; }
    // Keeps the first n (n <= size()).
    void resize(size_t n) { fTamanho = n; }
    void insert(size_t i, uint32_t v);
    void erase(size_t i);

private:
    void Crescer();

    std::unique_ptr<uint32_t[]> fDados;
    size_t fTamanho = 0;
    // Room for fReserva positions; up to fCapacidade it is ready to be written.
    size_t fCapacidade = 0;
    size_t fReserva = 0;
};

// The command list of a job: one entry per command text, empty texts refused.
class TVornETQCmdList {
public:
    TVornETQCmdList() = default;

    // ---- The list. Entries read with CR LF as their line breaks. ----

    // Adds nothing and returns -1 for an empty S; otherwise appends S and returns its index.
    int Add(std::string_view S);
    // Puts S before the entry at Index (0 <= Index <= Count()); does nothing for an empty S.
    void Insert(int Index, std::string_view S);
    // Removes the entry at Index (0 <= Index < Count()).
    void Delete(int Index);
    void Clear();
    int Count() const { return static_cast<int>(fInicios.size()); }
    bool Empty() const { return fInicios.empty(); }
    // Index of the first entry equal to S, -1 when there is none.
    int IndexOf(std::string_view S) const;
    // Entry access; an index outside 0..Count()-1 fails.
    std::string operator[](int Index) const;
    std::string Strings(int Index) const { return (*this)[Index]; }
    // Every entry followed by CR LF, the last one included.
    std::string Text() const;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        const_iterator(const TVornETQCmdList* l, int i) : fLista(l), fIndice(i) {}
        std::string operator*() const { return (*fLista)[fIndice]; }
        const_iterator& operator++() {
            ++fIndice;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator r = *this;
            ++fIndice;
            return r;
        }
        bool operator==(const const_iterator& o) const { return fIndice == o.fIndice; }
        bool operator!=(const const_iterator& o) const { return fIndice != o.fIndice; }

    private:
        const TVornETQCmdList* fLista;
        int fIndice;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

    // ---- The job's bytes. ----

    // The printer's line end under which the entries are held; empty holds them as given with CR LF
    // after each (the list's Text). Changing it holds the present entries anew.
    std::string_view Quebra() const {
        return fSaida.ConverteQuebras() ? fSaida.Quebra() : std::string_view();
    }
    void SetQuebra(std::string_view ALineEnd);
    // Every entry with the line end after it: with a line end set, the job as the printer takes it.
    std::string_view Bytes() const { return fSaida.Bytes(); }
    // Bytes(); the list is left empty.
    std::string Retirar();

    // An entry written in place: the writer writes into Saida, then Concluir makes what it wrote
    // an entry (nothing when it wrote nothing) and Descartar drops it.
    // The output the entries are written to (its line end).
    const TVornETQSaida& Saida() const { return fSaida; }
    TVornETQSaida& IniciarEntrada() {
        fInicioEntrada = fSaida.Tamanho();
        return fSaida;
    }
    [[gnu::always_inline]] void ConcluirEntrada() {
        if (fSaida.Tamanho() == fInicioEntrada) return;
        fSaida.LinhaNova();
        Registrar(fInicioEntrada);
    }
    void DescartarEntrada() { fSaida.Truncar(fInicioEntrada); }
    // Two entries at once, already written as the output takes them (each with its line end): the
    // first Tamanho bytes of Blocos (whole blocks of 16 bytes), the second entry beginning at Segunda.
    void AcrescentarDuas(std::string_view Blocos, size_t Tamanho, size_t Segunda) {
        const size_t inicio = fSaida.Tamanho();
        fSaida.Blocos(Blocos, Tamanho);
        Registrar(inicio);
        Registrar(inicio + Segunda);
    }
    // Moves the last entry to the head of the list.
    void MoverUltimaParaOInicio();

    // A point of the list to come back to (entries and bytes added after it are dropped).
    struct TMarca {
        size_t Entradas, Bytes;
    };
    TMarca Marca() const { return {fInicios.size(), fSaida.Tamanho()}; }
    void VoltarA(const TMarca& m);

private:
    std::string_view Entrada(int Index) const;
    size_t Fim(size_t Index) const {
        return Index + 1 < fInicios.size() ? fInicios[Index + 1] : fSaida.Tamanho();
    }
    void CheckIndex(int Index, int Limit) const;
    void Registrar(size_t Inicio) {
        if (fSaida.Tamanho() > UINT32_MAX) ErroTamanho();
        fInicios.push_back(static_cast<uint32_t>(Inicio));
    }
    [[noreturn]] static void ErroTamanho();

    TVornETQSaida fSaida;
    // Where each entry starts in the buffer.
    TVornETQPosicoes fInicios;
    size_t fInicioEntrada = 0;
};
