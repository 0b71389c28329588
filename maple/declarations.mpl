# Declarations of the routines of libtarn6.so and libfell.so for the host.
#
# Read this file into a session (read "declarations.mpl":), then call the
# routines through the two modules, tarn6 and fell, for example
#   R := tarn6:-recip1(p):  tarn6:-mulrec64(a, b, R);
#   fell:-polmul(A, dA, B, dB, C, p);
# or with(fell) first: no export of either module rebinds a name that the
# host defines (see Names).
#
# Libraries. tarn6_libdir, assigned right below this comment, is the directory
# that holds libtarn6.so and libfell.so; every declaration links
# cat(tarn6_libdir, "/libNAME.so"). A bare file name is found only on the
# loader's search path, and the documentation leaves it to the system whether
# a full path is needed [3, p. 298]. The installed copy of this file
# (share/tarn6/declarations.mpl) has the installed directory filled in, and
# the build tree has a copy (maple/declarations.mpl under the build
# directory) pointing at the built libraries.
#
# The host's documentation relied on here:
#  [1] define_external/WRAPPER help page (maplesoft.com/support/help,
#      path=define_external/WRAPPER): "In addition to the data structures
#      supported by wrapperless external call, generated wrappers support
#      procedures (callbacks), structures, and unions"; "A C compiler is
#      required to use this feature" (see COMPILE_OPTIONS); a structure is
#      STRUCT(member1::descriptor1, ..., memberN::descriptorN, options).
#  [2] define_external/types help page (path=define_external/types):
#      integer[8] is the C long long, integer[4] the C int;
#      ARRAY(datatype=typeN, ...) is type *A; REF(typeN) is typeN *r.
#  [3] the host's Advanced Programming Guide, chapter 7 (Advanced
#      Connectivity), page numbers of its printed edition: the LIB
#      option names the library, "whether a full pathname is required depends
#      on the system" (p. 298); a STRUCT takes the option LIST: "Lists are
#      primarily used in a read-only basis" (p. 302); "Unless overridden,
#      each argument is passed by value. The REF modifier can be used to
#      override this" (p. 303); an Array "with proper settings" is passed
#      without copying, and with a generated wrapper one "of the wrong type"
#      is copied with the correct properties before the call (p. 304; the
#      pages read do not say otherwise of wrapperless calls, and this file
#      assumes the same of them); with a generated wrapper an ARRAY takes
#      the option NO_COPY: "a copy of the data is never made", and an Array
#      "with incorrect options" then raises an exception (p. 304); a value
#      out of range for its type, "for example, integer too large", raises
#      an error (p. 306).
#  [4] error and try help pages (path=error, path=try): an exception is the
#      sequence of the procedure's name, the message string and its
#      arguments, assigned to lastexception; lasterror is kept for backward
#      compatibility only and is deprecated (path=traperror).
#      StringTools:-FormatMessage(msgString, args) forms the message.
#
# Types, following tarn6/tarn6.h and fell/fell.h:
#   int64_t                     integer[8]
#   uint64_t                    integer[8], holding the word's bits as a
#                               signed value: see Unsigned words
#   int32_t                     integer[4]
#   arrays of words / int32_t   ARRAY(datatype = integer[8]) / integer[4]
#   one word written back       REF(integer[8]) / REF(integer[4])
#   recip, by value             STRUCT of four integer[8] with the option
#                               LIST, and the option WRAPPER [1]
#   host objects                integer[8]: the object's address (addressof)
#
# Unsigned words. integer[8] is a signed 8-byte integer [2], and a larger
# value raises an error [3, p. 306]. A uint64_t argument, array element or
# record field at or above 2^63 (the record's d0 always is; so may mul64s
# operands, wide-integer words and the terms T of evalnext64s) is passed as
# tarn6:-toword(w) = w - 2^64, and a word read back from such an argument or
# array is tarn6:-fromword(w) = w + 2^64 when negative. Both are exact
# procedures of the tarn6 module; toword raises an error for a w outside
# [0, 2^64), which no word holds.
#
# Records. The routines that take a recip by value are declared with WRAPPER,
# the only form that supports structures [1]: reading this file then compiles
# their wrappers, which needs a C compiler configured for the session
# (define_external(COMPILE_OPTIONS)). Without one, a warning is printed and
# only those routines (mulrec64, rec128, powmodP64s, powmodPnew, rec256,
# mulrec128, polsubmulP) are missing: each is then a procedure that raises
# an error saying so, with the reason the compilation gave [4], rather than
# an unassigned name that a call would leave unevaluated. Their Arrays take
# NO_COPY [3, p. 304], so that one of the wrong datatype raises an error
# instead of the result going into a copy. The record itself is computed in
# the session, exactly as the C routines compute it, by tarn6:-recip1(p) for a
# one-word modulus 0 < p < 2^64 and tarn6:-recip2(m) for a two-word modulus
# 2^64 <= m < 2^128; both return the list [shift, v, d0, d1] of signed words
# that the STRUCT ... LIST declarations take.
#
# Arrays. In-place results reach the session only when the Array passed has
# exactly the declared settings; any other Array is copied before the call
# [3, p. 304] and the results are written into the copy and lost. Pass
# Array(1 .. n, datatype = integer[8]) (integer[4] where declared), with
# rectangular storage and no indexing function; the routine sees the words
# from the first one on, whatever the Array's lower bound. The
# caller sizes every Array as the header says. polgcdext64s's S and T can be
# skipped by NULL only from C: a session always passes both Arrays (dB+1 and
# dA+1 words) and gets both cofactors. Likewise evalseq64s's degs: a
# session passes an Array of N integer[4] words.
#
# What a session passes besides words and Arrays:
#   - a REF output (polgcdext64s's dG, dS, dT; fell:-polGCDEX's dN, dD): a
#     quoted name, such as 'dG', which holds the word written after the call
#     [3, p. 303];
#   - evaladd64s's Z, which is not read: 0;
#   - indexofx's L, the address of a sequence: for a list Lst, the address
#     of its sequence, [disassemble(addressof(Lst))][2], with
#     len = nops(Lst) + 1 (the sequence's length with its header word).
#
# Host objects are passed by address (addressof); the readers read them in
# place and never keep the address.
#
# The generator words mult and seed of both libraries are data, not
# routines: define_external declares routines [1, 2], and the documentation
# read gives a session no way to write a library's data word. polroots64s
# seeds tarn6's generator itself; fell:-randmod draws 0 until a C caller sets
# fell's words.
#
# Names. Both modules use option package, so with() binds their exports. The
# Maple-side name is the C name except where that would rebind a name the
# host defines (the C symbol stays the first argument of define_external):
#   fell:-fell_min = min, fell:-fell_max = max, fell:-fell_neg = neg,
#   fell:-fell_powmod = powmod, fell:-fell_Interp = Interp,
#   fell:-fell_horner = horner (an export named horner would shadow the
#   option name of convert(f, 'horner', x) after with(fell)).
# tarn6's and fell's array are not declared (below).
#
# Routines not declared, each with its reason (a check keeps this list
# complete):
# undeclared libtarn6.so recip1: returns the record by value; computed by the procedure recip1 of this module instead
# undeclared libtarn6.so recip2: returns the record by value; computed by the procedure recip2 of this module instead
# undeclared libtarn6.so mulmod128i: returns unsigned __int128, which has no host type; use mulmod128
# undeclared libtarn6.so mulrec128i: returns unsigned __int128, which has no host type; use mulrec128
# undeclared libtarn6.so array: returns malloc'd memory that a session cannot read or free; use Array(1 .. n, datatype = integer[8])
# undeclared libtarn6.so array32s: returns malloc'd memory that a session cannot read or free; use Array(1 .. n, datatype = integer[4])
# undeclared libtarn6.so evalpoly64s: V is an array of addresses of power tables, which a session has no documented way to form; use eval64s
# undeclared libtarn6.so evalrec: V is an array of addresses of power tables, which a session has no documented way to form; use eval64s
# undeclared libfell.so array: returns malloc'd memory that a session cannot read or free; use Array(1 .. n, datatype = integer[8])
# undeclared libfell.so treemul1: returns malloc'd memory that a session cannot read or free; tarn6:-polLambda64s writes the same product into an Array

tarn6_libdir := "/usr/local/lib":

tarn6 := module()
  option package;
  export
    toword,
    fromword,
    recip1,
    recip2,
    add64s,
    sub64s,
    neg64s,
    mul64s,
    mulmod64,
    modinv64s,
    powmod64s,
    rand64s,
    min32s,
    max32s,
    mulrec64,
    rec128,
    powmodP64s,
    powmodPnew,
    add128,
    sub128,
    mul128,
    fma128,
    fms128,
    add256,
    sub256,
    mul256,
    fma256,
    fms256,
    mul256i,
    div128,
    div256,
    div256i,
    mulmod128,
    rec256,
    mulrec128,
    vecfill64s,
    polcopy64s,
    polrand64s,
    vecprint64s,
    vecequal64s,
    polprint64s,
    polequal64s,
    poleval64s,
    polmultieval64s,
    poltranslate64s,
    poladd64s,
    polsub64s,
    poldiff64s,
    polscamul64s,
    monic64s,
    polmul64s,
    polsqr64s,
    poldiv64s,
    polsubmul,
    polsubmulP,
    polgcd64s,
    polgcdext64s,
    polpowmod64s,
    polsplit64s,
    polroots64s,
    BerlekampMassey64s,
    polLambda64s,
    Vander,
    evalinit64s,
    evalnext64s,
    evaladd64s,
    evalseq64s,
    getMapleID,
    getMapleLEN,
    getdegs64s,
    getterms64s,
    gettermshomo64s,
    getsupport64s,
    getsupporthomo64s,
    evaldeg64s,
    indexofx,
    eval64s,
    evallists64s;
  # The reason the wrappers could not be compiled, for the routines' errors.
  local wrapper_error;
  # A word w in [0, 2^64) as the signed value integer[8] carries, and back.
  toword := proc(w::integer)
    if w < 0 or w >= 2^64 then error "a word lies in [0, 2^64)" end if;
    if w >= 2^63 then w - 2^64 else w end if
  end proc;
  fromword := proc(w::integer)
    if w < 0 then w + 2^64 else w end if
  end proc;
  # The record of a one-word modulus: shift s brings the top bit of p to bit 63,
  # d = p*2^s, v = floor((2^128-1)/d) - 2^64; [s, v, d, d] as signed words.
  recip1 := proc(p::posint)
    local s, d;
    if p >= 2^64 then error "the modulus must fit one word" end if;
    s := 63 - ilog2(p);
    d := p*2^s;
    [s, toword(iquo(2^128 - 1, d) - 2^64), toword(d), toword(d)]
  end proc;
  # The record of a two-word modulus: d = m*2^s with bit 127 set,
  # v = floor((2^192-1)/d) - 2^64, d0 and d1 the low and high words of d.
  recip2 := proc(m::posint)
    local s, d;
    if m < 2^64 or m >= 2^128 then error "the modulus must have two words" end if;
    s := 127 - ilog2(m);
    d := m*2^s;
    [s, toword(iquo(2^192 - 1, d) - 2^64), toword(irem(d, 2^64)), toword(iquo(d, 2^64))]
  end proc;
  add64s := define_external('add64s',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  sub64s := define_external('sub64s',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  neg64s := define_external('neg64s',
      'a'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mul64s := define_external('mul64s',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mulmod64 := define_external('mulmod64',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  modinv64s := define_external('modinv64s',
      'a'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  powmod64s := define_external('powmod64s',
      'a'::integer[8],
      'n'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  rand64s := define_external('rand64s',
      'n'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  min32s := define_external('min32s',
      'a'::integer[4],
      'b'::integer[4],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  max32s := define_external('max32s',
      'a'::integer[4],
      'b'::integer[4],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  add128 := define_external('add128',
      'z'::ARRAY(datatype = integer[8]),
      'x'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  sub128 := define_external('sub128',
      'z'::ARRAY(datatype = integer[8]),
      'x'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mul128 := define_external('mul128',
      'z'::ARRAY(datatype = integer[8]),
      'a'::integer[8],
      'b'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  fma128 := define_external('fma128',
      'z'::ARRAY(datatype = integer[8]),
      'a'::integer[8],
      'b'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  fms128 := define_external('fms128',
      'z'::ARRAY(datatype = integer[8]),
      'a'::integer[8],
      'b'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  add256 := define_external('add256',
      'z'::ARRAY(datatype = integer[8]),
      'x'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  sub256 := define_external('sub256',
      'z'::ARRAY(datatype = integer[8]),
      'x'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mul256 := define_external('mul256',
      'z'::ARRAY(datatype = integer[8]),
      'a'::ARRAY(datatype = integer[8]),
      'b'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  fma256 := define_external('fma256',
      'z'::ARRAY(datatype = integer[8]),
      'a'::ARRAY(datatype = integer[8]),
      'b'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  fms256 := define_external('fms256',
      'z'::ARRAY(datatype = integer[8]),
      'a'::ARRAY(datatype = integer[8]),
      'b'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mul256i := define_external('mul256i',
      'z'::ARRAY(datatype = integer[8]),
      'a0'::integer[8],
      'a1'::integer[8],
      'b0'::integer[8],
      'b1'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  div128 := define_external('div128',
      'z'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  div256 := define_external('div256',
      'x'::ARRAY(datatype = integer[8]),
      'd'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  div256i := define_external('div256i',
      'x'::ARRAY(datatype = integer[8]),
      'd0'::integer[8],
      'd1'::integer[8],
      'q'::ARRAY(datatype = integer[8]),
      'r'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  mulmod128 := define_external('mulmod128',
      'out'::ARRAY(datatype = integer[8]),
      'a'::ARRAY(datatype = integer[8]),
      'b'::ARRAY(datatype = integer[8]),
      'p'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  vecfill64s := define_external('vecfill64s',
      'a'::integer[8],
      'V'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polcopy64s := define_external('polcopy64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'B'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polrand64s := define_external('polrand64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  vecprint64s := define_external('vecprint64s',
      'V'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  vecequal64s := define_external('vecequal64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polprint64s := define_external('polprint64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polequal64s := define_external('polequal64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  poleval64s := define_external('poleval64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'x'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polmultieval64s := define_external('polmultieval64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'X'::ARRAY(datatype = integer[8]),
      'Y'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  poltranslate64s := define_external('poltranslate64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'a'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  poladd64s := define_external('poladd64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'Z'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polsub64s := define_external('polsub64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'Z'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  poldiff64s := define_external('poldiff64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'Z'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polscamul64s := define_external('polscamul64s',
      'a'::integer[8],
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  monic64s := define_external('monic64s',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polmul64s := define_external('polmul64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'Z'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polsqr64s := define_external('polsqr64s',
      'A'::ARRAY(datatype = integer[8]),
      'Z'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  poldiv64s := define_external('poldiv64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polsubmul := define_external('polsubmul',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'a'::integer[8],
      'b'::integer[8],
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polgcd64s := define_external('polgcd64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  # dG, dS, dT: pass quoted names, e.g. 'dG'.
  polgcdext64s := define_external('polgcdext64s',
      'A'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dB'::integer[4],
      'G'::ARRAY(datatype = integer[8]),
      'S'::ARRAY(datatype = integer[8]),
      'T'::ARRAY(datatype = integer[8]),
      'dG'::REF(integer[4]),
      'dS'::REF(integer[4]),
      'dT'::REF(integer[4]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polpowmod64s := define_external('polpowmod64s',
      'A'::ARRAY(datatype = integer[8]),
      'n'::integer[8],
      'M'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'dM'::integer[4],
      'R'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polsplit64s := define_external('polsplit64s',
      'F'::ARRAY(datatype = integer[8]),
      'd'::integer[4],
      'roots'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polroots64s := define_external('polroots64s',
      'f'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'roots'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  BerlekampMassey64s := define_external('BerlekampMassey64s',
      'a'::ARRAY(datatype = integer[8]),
      'N'::integer[4],
      'Lambda'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  polLambda64s := define_external('polLambda64s',
      'm'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'L'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  Vander := define_external('Vander',
      'c'::ARRAY(datatype = integer[8]),
      'v'::ARRAY(datatype = integer[8]),
      'm'::ARRAY(datatype = integer[8]),
      'L'::ARRAY(datatype = integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'D'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'p'::integer[8],
      's'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  evalinit64s := define_external('evalinit64s',
      'E'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'alpha'::integer[8],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  evalnext64s := define_external('evalnext64s',
      'T'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  # Z is not read: pass 0.
  evaladd64s := define_external('evaladd64s',
      'T'::ARRAY(datatype = integer[8]),
      'Z'::integer[8],
      'counts'::ARRAY(datatype = integer[4]),
      'd'::integer[4],
      'out'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  # out: N*(d+1) words, row k at out[k*(d+1)+1 .. k*(d+1)+d+1]; degs: N words.
  evalseq64s := define_external('evalseq64s',
      'T'::ARRAY(datatype = integer[8]),
      'B'::ARRAY(datatype = integer[8]),
      'counts'::ARRAY(datatype = integer[4]),
      'd'::integer[4],
      'N'::integer[4],
      'out'::ARRAY(datatype = integer[8]),
      'degs'::ARRAY(datatype = integer[4]),
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getMapleID := define_external('getMapleID',
      'A'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getMapleLEN := define_external('getMapleLEN',
      'A'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getdegs64s := define_external('getdegs64s',
      'A'::integer[8],
      't'::integer[4],
      'degs'::ARRAY(datatype = integer[4]),
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getterms64s := define_external('getterms64s',
      'A'::integer[8],
      't'::integer[4],
      'counts'::ARRAY(datatype = integer[4]),
      'dx'::integer[4],
      'x'::integer[4],
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  gettermshomo64s := define_external('gettermshomo64s',
      'A'::integer[8],
      't'::integer[4],
      'counts'::ARRAY(datatype = integer[4]),
      'D'::integer[4],
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getsupport64s := define_external('getsupport64s',
      'A'::integer[8],
      't'::integer[4],
      'alpha'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'x'::integer[4],
      'dx'::integer[4],
      'counts'::ARRAY(datatype = integer[4]),
      'coefs'::ARRAY(datatype = integer[8]),
      'mvals'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  getsupporthomo64s := define_external('getsupporthomo64s',
      'A'::integer[8],
      't'::integer[4],
      'alpha'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'D'::integer[4],
      'counts'::ARRAY(datatype = integer[4]),
      'coefs'::ARRAY(datatype = integer[8]),
      'mvals'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  evaldeg64s := define_external('evaldeg64s',
      'A'::integer[8],
      't'::integer[4],
      'F'::ARRAY(datatype = integer[8]),
      'dx'::integer[4],
      'alpha'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'x'::integer[4],
      'p'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  # L: the address of a sequence, e.g. [disassemble(addressof(Lst))][2] for a list Lst.
  indexofx := define_external('indexofx',
      'L'::integer[8],
      'len'::integer[4],
      'v'::integer[8],
      'RETURN'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  eval64s := define_external('eval64s',
      'E'::integer[8],
      'Lx'::integer[8],
      'Lv'::integer[8],
      'Ld'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  evallists64s := define_external('evallists64s',
      'LL'::integer[8],
      'Lx'::integer[8],
      'Lv'::integer[8],
      'Ld'::integer[8],
      'out'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  # Routines that take the record: generated wrappers, compiled when this file
  # is read (a C compiler must be configured); without one the rest still
  # loads and these raise an error that says so.
  try
    mulrec64 := define_external('mulrec64',
        'a'::integer[8],
        'b'::integer[8],
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        'RETURN'::integer[8],
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    rec128 := define_external('rec128',
        'X'::ARRAY(datatype = integer[8], NO_COPY),
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    powmodP64s := define_external('powmodP64s',
        'a'::integer[8],
        'n'::integer[8],
        'p'::integer[8],
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        'RETURN'::integer[8],
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    powmodPnew := define_external('powmodPnew',
        'a'::integer[8],
        'n'::integer[8],
        'T'::ARRAY(datatype = integer[8], NO_COPY),
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        'RETURN'::integer[8],
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    rec256 := define_external('rec256',
        'x'::ARRAY(datatype = integer[8], NO_COPY),
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    mulrec128 := define_external('mulrec128',
        'out'::ARRAY(datatype = integer[8], NO_COPY),
        'a'::ARRAY(datatype = integer[8], NO_COPY),
        'b'::ARRAY(datatype = integer[8], NO_COPY),
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
    polsubmulP := define_external('polsubmulP',
        'A'::ARRAY(datatype = integer[8], NO_COPY),
        'B'::ARRAY(datatype = integer[8], NO_COPY),
        'a'::integer[8],
        'b'::integer[8],
        'dA'::integer[4],
        'dB'::integer[4],
        'p'::integer[8],
        'R'::STRUCT('shift'::integer[8], 'v'::integer[8], 'd0'::integer[8], 'd1'::integer[8], LIST),
        'RETURN'::integer[4],
        WRAPPER,
        'LIB' = cat(tarn6_libdir, "/libtarn6.so")):
  catch:
    # Each routine becomes a procedure that says why it is missing.
    wrapper_error := StringTools:-FormatMessage(lastexception[2 .. -1]);
    WARNING(cat("the routines that take a recip record (mulrec64, rec128, powmodP64s, powmodPnew, ",
                "rec256, mulrec128, polsubmulP) need a C compiler for their generated wrappers ",
                "(define_external(COMPILE_OPTIONS)); until this file is read with one, each raises ",
                "an error: %1"), wrapper_error);
    mulrec64 := proc() error cat("mulrec64 is missing: its generated wrapper needs a C compiler, ",
                                 "and none compiled it when this file was read: %1"), wrapper_error end proc;
    rec128 := proc() error cat("rec128 is missing: its generated wrapper needs a C compiler, ",
                               "and none compiled it when this file was read: %1"), wrapper_error end proc;
    powmodP64s := proc() error cat("powmodP64s is missing: its generated wrapper needs a C compiler, ",
                                   "and none compiled it when this file was read: %1"), wrapper_error end proc;
    powmodPnew := proc() error cat("powmodPnew is missing: its generated wrapper needs a C compiler, ",
                                   "and none compiled it when this file was read: %1"), wrapper_error end proc;
    rec256 := proc() error cat("rec256 is missing: its generated wrapper needs a C compiler, ",
                               "and none compiled it when this file was read: %1"), wrapper_error end proc;
    mulrec128 := proc() error cat("mulrec128 is missing: its generated wrapper needs a C compiler, ",
                                  "and none compiled it when this file was read: %1"), wrapper_error end proc;
    polsubmulP := proc() error cat("polsubmulP is missing: its generated wrapper needs a C compiler, ",
                                   "and none compiled it when this file was read: %1"), wrapper_error end proc;
  end try;
end module:

fell := module()
  option package;
  export
    addmod1,
    addmod,
    submod1,
    submod,
    fell_neg,
    mulmod,
    invmod,
    fell_powmod,
    fell_min,
    fell_max,
    randmod,
    arrayprint,
    printpol,
    polequal,
    poladd,
    polsub,
    polmul,
    fell_horner,
    poldiv,
    polscamul,
    polmonic,
    polcopy,
    fell_Interp,
    polgcd,
    polGCDEX;
  addmod1 := define_external('addmod1',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  addmod := define_external('addmod',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  submod1 := define_external('submod1',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  submod := define_external('submod',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_neg := define_external('neg',
      'a'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  mulmod := define_external('mulmod',
      'a'::integer[8],
      'b'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  invmod := define_external('invmod',
      'a'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_powmod := define_external('powmod',
      'a'::integer[8],
      'n'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_min := define_external('min',
      'a'::integer[8],
      'b'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_max := define_external('max',
      'a'::integer[8],
      'b'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  randmod := define_external('randmod',
      'n'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  arrayprint := define_external('arrayprint',
      'A'::ARRAY(datatype = integer[8]),
      'n'::integer[4],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  printpol := define_external('printpol',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polequal := define_external('polequal',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  poladd := define_external('poladd',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'R'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polsub := define_external('polsub',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'R'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polmul := define_external('polmul',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'R'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_horner := define_external('horner',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'x'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  poldiv := define_external('poldiv',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'Q'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polscamul := define_external('polscamul',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'c'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polmonic := define_external('polmonic',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polcopy := define_external('polcopy',
      'A'::ARRAY(datatype = integer[8]),
      'd'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  fell_Interp := define_external('Interp',
      'X'::ARRAY(datatype = integer[8]),
      'Y'::ARRAY(datatype = integer[8]),
      'n'::integer[8],
      'R'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  polgcd := define_external('polgcd',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[8],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[8],
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
  # dN, dD: pass quoted names, e.g. 'dN'.
  polGCDEX := define_external('polGCDEX',
      'A'::ARRAY(datatype = integer[8]),
      'dA'::integer[4],
      'B'::ARRAY(datatype = integer[8]),
      'dB'::integer[4],
      'N'::ARRAY(datatype = integer[8]),
      'dN'::REF(integer[8]),
      'D'::ARRAY(datatype = integer[8]),
      'dD'::REF(integer[8]),
      'W'::ARRAY(datatype = integer[8]),
      'p'::integer[8],
      'RETURN'::integer[8],
      'LIB' = cat(tarn6_libdir, "/libfell.so")):
end module:
