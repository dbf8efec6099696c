/*
 * Keeps the decoder's lists of input, output and codec modules and its two filter chains. A
 * registered module is copied into a list node and is later found by id or by asking the modules'
 * probe methods. A filter chain is a doubly linked list that ends in a terminal node held in the
 * decoder's private data: a call enters at the head, and what the filters pass on reaches the
 * terminal, which hands it to the module in use. Gaps in a filter's table are filled with
 * forwarding functions when it is added. A chain has to be initialised before filters are added to
 * it or removed from it.
 */
#include "mpegaudio/MpaModules.h"

#include "mpegaudio/MpaDecoder.h"
#include "mpegaudio/MpaStatus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Names a missing required method; null when all are there.
const char* MissingInputMethod(const MpaInputModule* m)
{
    // Only the first gap is reported. query, probe, seek, flags, size and control are not tested,
    // because the code that calls them checks for null and has an answer of its own.
    if (!m->create)
        return "null 'new' method in module";
    if (!m->destroy)
        return "null 'delete' method in module";
    if (!m->open)
        return "null 'open' method in module";
    if (!m->close)
        return "null 'close' method in module";
    if (!m->read)
        return "null 'read' method in module";
    return nullptr;
}

const char* MissingOutputMethod(const MpaOutputModule* m)
{
    // The optional methods here are query, probe, getBuffer, setFormat, command, delay, flags and
    // control; the terminal node, the search and the query function each cope with their absence.
    if (!m->create)
        return "null 'new' method in module";
    if (!m->destroy)
        return "null 'delete' method in module";
    if (!m->open)
        return "null 'open' method in module";
    if (!m->close)
        return "null 'close' method in module";
    if (!m->write)
        return "null 'write' method in module";
    return nullptr;
}

const char* MissingCodecMethod(const MpaCodecModule* m)
{
    if (!m->query)
        return "null 'query' method";
    // Required here, unlike for input and output modules, because MpaFindCodecModule calls it
    // without a null test.
    if (!m->probe)
        return "null 'probe' method in module";
    if (!m->create)
        return "null 'new' method in module";
    if (!m->destroy)
        return "null 'delete' method in module";
    if (!m->decode)
        return "null 'decode' method in module";
    return nullptr;
}

// A new node at the head of the list; its id follows the old head's.
MpaModuleNode* PushModule(MpaModuleNode** head)
{
    auto* node = static_cast<MpaModuleNode*>(std::calloc(1, sizeof(MpaModuleNode)));
    if (!node)
        return nullptr;
    // The first module gets id 0, the next 1, and so on. The newest stands first in the list, so a
    // search by name asks the latest registration before older ones.
    node->id = *head ? (*head)->id + 1 : 0;
    node->next = *head;
    *head = node;
    return node;
}

MpaModuleNode* ById(MpaModuleNode* node, int32_t id)
{
    for (; node; node = node->next)
        if (node->id == id)
            return node;
    return nullptr;
}

void SetText(char* dest, size_t size, const char* text)
{
    // Cuts text that is too long and still ends it with a zero.
    std::snprintf(dest, size, "%s", text);
}

// What a module without a query method answers.
int32_t DefaultQuery(MpaModuleInfo* info, int32_t flags)
{
    // A request for the name is answered alone and returns before the device request below is
    // looked at.
    if (flags & MpaQueryName) {
        SetText(info->name, sizeof info->name, "unknown module name");
        info->text[0] = 0;
        if (flags & MpaQueryDevices)
            info->number = 1;
        return MpaOk;
    }
    if (flags & MpaQueryDevices)
        info->number = 1;
    if (flags & MpaQueryDevice) {
        // Here number is an input, the index of the device asked about; only device 0 is accepted.
        if (info->number != 0)
            return MpaErrBadParam;
        SetText(info->name, sizeof info->name, "unknown device name");
        info->kind = 1;
        info->text[0] = 0;
    }
    return MpaOk;
}

// ---- terminal input node: the module itself ----

MpaInputControl* InputOf(MpaFilterNode* node)
{
    // The terminal's instance is the decoder itself. Its input is looked up on every call, so
    // exchanging the module needs no change to the chain, but one must be set before the chain is
    // used.
    return static_cast<MpaDecoder*>(node->instance)->input;
}

int32_t TermInOpen(MpaFilterNode* n)
{
    MpaInputControl* in = InputOf(n);
    // open, close and read are called without a null test because registration refuses a module
    // that lacks one of them.
    return in->module->table.input.open(in->instance);
}
int32_t TermInClose(MpaFilterNode* n)
{
    MpaInputControl* in = InputOf(n);
    return in->module->table.input.close(in->instance);
}
int32_t TermInRead(MpaFilterNode* n, void* buffer, int32_t count)
{
    MpaInputControl* in = InputOf(n);
    return in->module->table.input.read(in->instance, buffer, count);
}
int32_t TermInSeek(MpaFilterNode* n, uint32_t offset)
{
    MpaInputControl* in = InputOf(n);
    // A module may leave out seek, and the caller then learns that seeking is not possible.
    // Missing flags and size methods answer 0 instead of an error.
    return in->module->table.input.seek ? in->module->table.input.seek(in->instance, offset) : MpaErrNotPossible;
}
int32_t TermInFlags(MpaFilterNode* n)
{
    MpaInputControl* in = InputOf(n);
    return in->module->table.input.flags ? in->module->table.input.flags(in->instance) : 0;
}
int32_t TermInSize(MpaFilterNode* n)
{
    MpaInputControl* in = InputOf(n);
    return in->module->table.input.size ? in->module->table.input.size(in->instance) : 0;
}
int32_t TermInControl(MpaFilterNode* n, int32_t a, int32_t b, int32_t c)
{
    MpaInputControl* in = InputOf(n);
    return in->module->table.input.control ? in->module->table.input.control(in->instance, a, b, c)
                                           : MpaErrNotPossible;
}

// ---- terminal output node ----

MpaOutputControl* OutputOf(MpaFilterNode* node)
{
    // As for the input side, the current output is fetched through the decoder on every call and
    // must be set by then.
    return static_cast<MpaDecoder*>(node->instance)->output;
}

int32_t TermOutOpen(MpaFilterNode* n)
{
    MpaOutputControl* o = OutputOf(n);
    return o->module->table.output.open(o->instance);
}
int32_t TermOutClose(MpaFilterNode* n)
{
    MpaOutputControl* o = OutputOf(n);
    return o->module->table.output.close(o->instance);
}
int32_t TermOutWrite(MpaFilterNode* n, const void* s, int32_t bytes, int32_t bps, int32_t ch, int32_t rate)
{
    MpaOutputControl* o = OutputOf(n);
    return o->module->table.output.write(o->instance, s, bytes, bps, ch, rate);
}
void* TermOutGetBuffer(MpaFilterNode* n, int32_t size)
{
    MpaOutputControl* o = OutputOf(n);
    // Null tells the caller that the module offers no buffer of its own.
    return o->module->table.output.getBuffer ? o->module->table.output.getBuffer(o->instance, size) : nullptr;
}
int32_t TermOutSetFormat(MpaFilterNode* n, const MpaOutputFormat* f, int32_t flags)
{
    MpaOutputControl* o = OutputOf(n);
    // Without the method the answer is 0 and the format is not looked at.
    return o->module->table.output.setFormat ? o->module->table.output.setFormat(o->instance, f, flags) : 0;
}
int32_t TermOutCommand(MpaFilterNode* n, MpaOutputControlBlock* block, int32_t arg)
{
    MpaOutputControl* o = OutputOf(n);
    if (o->module->table.output.command)
        return o->module->table.output.command(o->instance, block, arg);
    // A module without a command method gets these stock answers in words 2 to 6 of the block.
    // Words 0 and 1 keep what the caller put there, and arg is ignored.
    const int32_t defaults[5] = {2, 100, 100, 50, 1};
    for (int i = 0; i < 5; ++i)
        block->words[2 + i] = defaults[i];
    return MpaOk;
}
int32_t TermOutDelay(MpaFilterNode* n, int32_t* value)
{
    MpaOutputControl* o = OutputOf(n);
    // When the method is missing, *value is left untouched, so the caller has to check the status
    // before using it.
    return o->module->table.output.delay ? o->module->table.output.delay(o->instance, value) : MpaErrNotPossible;
}
int32_t TermOutFlags(MpaFilterNode* n)
{
    MpaOutputControl* o = OutputOf(n);
    // The fallback is a named default set of flags, not 0 as on the input side.
    return o->module->table.output.flags ? o->module->table.output.flags(o->instance) : MpaOutputFlagsDefault;
}
int32_t TermOutControl(MpaFilterNode* n, int32_t a, int32_t b, int32_t c)
{
    MpaOutputControl* o = OutputOf(n);
    return o->module->table.output.control ? o->module->table.output.control(o->instance, a, b, c)
                                           : MpaErrNotPossible;
}

// ---- forwarding methods for what a filter leaves out ----

int32_t FwdInOpen(MpaFilterNode* n) { return n->next->table.input.open(n->next); }
// A forwarder passes n->next and not n, so that the next method finds its own instance and can
// forward in turn. n->next is never null here, since forwarders are put only into filters and a
// terminal always stands behind those.
int32_t FwdInClose(MpaFilterNode* n) { return n->next->table.input.close(n->next); }
int32_t FwdInRead(MpaFilterNode* n, void* b, int32_t c) { return n->next->table.input.read(n->next, b, c); }
int32_t FwdInSeek(MpaFilterNode* n, uint32_t o) { return n->next->table.input.seek(n->next, o); }
int32_t FwdInFlags(MpaFilterNode* n) { return n->next->table.input.flags(n->next); }
int32_t FwdInSize(MpaFilterNode* n) { return n->next->table.input.size(n->next); }
int32_t FwdInControl(MpaFilterNode* n, int32_t a, int32_t b, int32_t c)
{
    return n->next->table.input.control(n->next, a, b, c);
}

int32_t FwdOutOpen(MpaFilterNode* n) { return n->next->table.output.open(n->next); }
int32_t FwdOutClose(MpaFilterNode* n) { return n->next->table.output.close(n->next); }
int32_t FwdOutWrite(MpaFilterNode* n, const void* s, int32_t bytes, int32_t bps, int32_t ch, int32_t rate)
{
    return n->next->table.output.write(n->next, s, bytes, bps, ch, rate);
}
void* FwdOutGetBuffer(MpaFilterNode* n, int32_t size) { return n->next->table.output.getBuffer(n->next, size); }
int32_t FwdOutSetFormat(MpaFilterNode* n, const MpaOutputFormat* f, int32_t flags)
{
    return n->next->table.output.setFormat(n->next, f, flags);
}
int32_t FwdOutCommand(MpaFilterNode* n, MpaOutputControlBlock* b, int32_t a)
{
    return n->next->table.output.command(n->next, b, a);
}
int32_t FwdOutDelay(MpaFilterNode* n, int32_t* v) { return n->next->table.output.delay(n->next, v); }
int32_t FwdOutFlags(MpaFilterNode* n) { return n->next->table.output.flags(n->next); }
int32_t FwdOutControl(MpaFilterNode* n, int32_t a, int32_t b, int32_t c)
{
    return n->next->table.output.control(n->next, a, b, c);
}

void FillInputForwarders(MpaInputFilter* t)
{
    // Works on the node's own copy of the table. create, destroy and name are not filled in: they
    // belong to the single filter and must not reach its neighbour.
    if (!t->open) t->open = FwdInOpen;
    if (!t->close) t->close = FwdInClose;
    if (!t->read) t->read = FwdInRead;
    if (!t->seek) t->seek = FwdInSeek;
    if (!t->flags) t->flags = FwdInFlags;
    if (!t->size) t->size = FwdInSize;
    if (!t->control) t->control = FwdInControl;
}

void FillOutputForwarders(MpaOutputFilter* t)
{
    // After this a caller can use any of these nine methods on the head of the chain without a
    // null test, whichever filter stands there.
    if (!t->open) t->open = FwdOutOpen;
    if (!t->close) t->close = FwdOutClose;
    if (!t->write) t->write = FwdOutWrite;
    if (!t->getBuffer) t->getBuffer = FwdOutGetBuffer;
    if (!t->setFormat) t->setFormat = FwdOutSetFormat;
    if (!t->command) t->command = FwdOutCommand;
    if (!t->delay) t->delay = FwdOutDelay;
    if (!t->flags) t->flags = FwdOutFlags;
    if (!t->control) t->control = FwdOutControl;
}

// The smallest id from 1 up that no node of the chain has.
int32_t FreeFilterId(MpaFilterNode* head)
{
    int32_t id = 1;
    // The chain is not sorted by id, so each hit restarts the scan with the next candidate. With
    // ids 1, 3, 2 the candidate rises to 2, 3 and then 4, which is free. The terminal's id 0 never
    // matches.
    for (MpaFilterNode* n = head; n;) {
        if (n->id == id) {
            ++id;
            n = head;
        } else {
            n = n->next;
        }
    }
    return id;
}

// The node before which a filter at `position` goes.
MpaFilterNode* InsertionPoint(MpaFilterNode* head, MpaFilterNode* terminal, int32_t position)
{
    // -1 puts the filter first. An id puts it before the filter that has it: with filters 1, 2 and
    // the terminal, position 2 gives 1, new, 2. An id that is not found leads to the end of the
    // chain, just before the terminal.
    if (position == -1)
        return head;
    if (position > 1)
        for (MpaFilterNode* n = head; n != terminal; n = n->next)
            if (n->id == position)
                return n;
    return terminal;
}

void LinkBefore(MpaFilterNode** head, MpaFilterNode* node, MpaFilterNode* before)
{
    // before is never null, because the terminal is always there. That leaves one special case: a
    // node without a predecessor is the head, so *head has to move to the new node.
    node->next = before;
    node->previous = before->previous;
    if (before->previous)
        before->previous->next = node;
    else
        *head = node;
    before->previous = node;
}

int32_t AddFilter(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal, const void* table,
                  int32_t output, int32_t position)
{
    if (!decoder || !table || position < -1)
        return MpaErrBadParam;
    // Read before the kind of table matters, which requires both filter structures to begin with a
    // 32-bit version.
    const uint32_t version = *static_cast<const uint32_t*>(table);
    const auto* in = static_cast<const MpaInputFilter*>(table);
    const auto* out = static_cast<const MpaOutputFilter*>(table);
    // Both pointers refer to the same table; only the one that fits output may be read. A filter
    // without a name method is refused.
    if (output ? !out->name : !in->name)
        return MpaErrBadParam;
    if (!MpaVersionMatches(version))
        return MpaErrVersion;
    auto* node = static_cast<MpaFilterNode*>(std::calloc(1, sizeof(MpaFilterNode)));
    if (!node)
        return MpaErrNoMemory;
    if (output) {
        // The table is copied, so the forwarders go into the node and the caller's table stays as
        // it was.
        node->table.output = *out;
        FillOutputForwarders(&node->table.output);
    } else {
        node->table.input = *in;
        FillInputForwarders(&node->table.input);
    }
    node->id = FreeFilterId(*head);
    MpaFilterNode* before = InsertionPoint(*head, terminal, position);
    auto create = output ? node->table.output.create : node->table.input.create;
    if (create) {
        // The filter learns its id here, so the id is chosen beforehand. The node is linked only
        // after create succeeds; on failure the chain is unchanged, freeing the node is enough,
        // and the filter's own status goes back to the caller.
        const int32_t status = create(&node->instance, node->id, decoder);
        if (status != MpaOk) {
            std::free(node);
            return status;
        }
    }
    LinkBefore(head, node, before);
    return node->id;
}

bool NameIs(MpaFilterNode* node, int32_t output, const char* name)
{
    const char* (*nameFn)() = output ? node->table.output.name : node->table.input.name;
    // A name method may return null; such a filter matches no name.
    const char* own = nameFn ? nameFn() : nullptr;
    return own && std::strcmp(own, name) == 0;
}

void DeleteNode(MpaFilterNode* node, int32_t output)
{
    void (*destroy)(void*) = output ? node->table.output.destroy : node->table.input.destroy;
    // The filter releases its instance before the node goes. If it has no create method, destroy
    // receives the null that calloc left.
    if (destroy)
        destroy(node->instance);
    std::free(node);
}

int32_t RemoveFilter(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal, const char* name,
                     int32_t output, int32_t position)
{
    // A chain whose head is the terminal holds no filters, so there is nothing to remove.
    if (!decoder || *head == terminal)
        return MpaErrNotPossible;
    MpaFilterNode* victim = nullptr;
    // -2 selects by name, -1 the first filter, 0 the last one, and a positive number the filter
    // with that id. If several filters share a name, the one nearest the head goes.
    if (position == -2) {
        if (!name || !*name)
            return MpaErrNotPossible;
        for (MpaFilterNode* n = *head; n != terminal && !victim; n = n->next)
            if (NameIs(n, output, name))
                victim = n;
    } else if (position == -1) {
        victim = *head;
    } else if (position == 0) {
        // Not null, because the empty chain was turned away above.
        victim = terminal->previous;
    } else if (position > 0) {
        for (MpaFilterNode* n = *head; n != terminal && !victim; n = n->next)
            if (n->id == position)
                victim = n;
    }
    // Catches names and ids that were not found as well as positions below -2, and makes sure the
    // embedded terminal is never freed.
    if (!victim || victim == terminal)
        return MpaErrNotPossible;
    if (victim->previous)
        victim->previous->next = victim->next;
    else
        *head = victim->next;
    // Needs no null test: only the terminal has no successor, and it cannot be the victim.
    victim->next->previous = victim->previous;
    DeleteNode(victim, output);
    // The result is the id of the filter now in front, not of the removed one. Removing 2 from the
    // chain 2, 1 returns 1; removing the last filter returns the terminal's 0.
    return (*head)->id;
}

int32_t EnumFilters(MpaFilterNode* head, MpaFilterNode* terminal, intptr_t user, MpaFilterEnumCallback callback)
{
    if (!callback)
        return MpaErrBadParam;
    // Stops at the terminal, so the callback sees filters only, in the order in which calls pass
    // through them.
    for (MpaFilterNode* n = head; n && n != terminal;) {
        MpaFilterNode* next = n->next; // the callback may look, not unlink
        callback(user, n);
        n = next;
    }
    return MpaOk;
}

} // namespace

namespace {

using MpaModuleTable = decltype(MpaModuleNode::table);

// The checks and list insertion every kind of module shares; kind indexes moduleCounts.
template <typename Module>
int32_t RegisterModule(MpaDecoder* decoder, const Module* module, const char* (*missingMethod)(const Module*),
                       MpaModuleNode** head, int kind, Module MpaModuleTable::*slot)
{
    if (!decoder || !module)
        return MpaErrBadParam;
    // The version is compared before any method pointer is read, since the layout of the table is
    // known only for a matching version.
    if (!MpaVersionMatches(module->version))
        return MpaErrVersion;
    // An incomplete module is refused before a node is made, so the list and the counts stay
    // unchanged.
    if (const char* missing = missingMethod(module))
        return MpaInternalError(decoder, missing);
    MpaModuleNode* node = PushModule(head);
    if (!node)
        return MpaErrNoMemory;
    // slot names the member of the node's table for this kind of module. The whole table is
    // copied, so the caller may release its own.
    node->table.*slot = *module;
    ++decoder->moduleCounts[kind];
    return node->id;
}

} // namespace

int32_t MpaRegisterInputModule(MpaDecoder* decoder, const MpaInputModule* module)
{
    // The arguments are evaluated before RegisterModule can test the decoder, so the null check is
    // needed here too. It then returns MpaErrBadParam without using the null list.
    return RegisterModule(decoder, module, MissingInputMethod, decoder ? &decoder->priv->inputModules : nullptr, 0,
                          &MpaModuleTable::input);
}

int32_t MpaRegisterOutputModule(MpaDecoder* decoder, const MpaOutputModule* module)
{
    return RegisterModule(decoder, module, MissingOutputMethod, decoder ? &decoder->priv->outputModules : nullptr, 1,
                          &MpaModuleTable::output);
}

int32_t MpaRegisterCodecModule(MpaDecoder* decoder, const MpaCodecModule* module)
{
    return RegisterModule(decoder, module, MissingCodecMethod, decoder ? &decoder->priv->codecModules : nullptr, 2,
                          &MpaModuleTable::codec);
}

MpaModuleNode* MpaFindInputModule(MpaDecoder* decoder, int32_t id, const char* name)
{
    if (!decoder)
        return nullptr;
    if (id != -1)
        return ById(decoder->priv->inputModules, id);
    // The first module whose probe returns 0 wins, starting with the newest. A module without a
    // probe can be found only by its id. probe never receives a null name.
    for (MpaModuleNode* n = decoder->priv->inputModules; n; n = n->next)
        if (n->table.input.probe && n->table.input.probe(name ? name : "") == 0)
            return n;
    return nullptr;
}

MpaModuleNode* MpaFindOutputModule(MpaDecoder* decoder, int32_t id, const char* name)
{
    if (!decoder)
        return nullptr;
    if (id != -1)
        return ById(decoder->priv->outputModules, id);
    // Follows the same rule as the input search: newest first, 0 means accepted, and modules
    // without a probe are skipped.
    for (MpaModuleNode* n = decoder->priv->outputModules; n; n = n->next)
        if (n->table.output.probe && n->table.output.probe(name ? name : "") == 0)
            return n;
    return nullptr;
}

MpaModuleNode* MpaFindCodecModule(MpaDecoder* decoder, int32_t id, const char* mimeType, const char* name)
{
    if (!decoder)
        return nullptr;
    if (id != -1)
        return ById(decoder->priv->codecModules, id);
    // A null type or name is replaced before the call, so a codec's probe can compare strings
    // without testing them.
    for (MpaModuleNode* n = decoder->priv->codecModules; n; n = n->next)
        if (n->table.codec.probe(mimeType ? mimeType : "audio/unknown", name ? name : "") == 0)
            return n;
    return nullptr;
}

int32_t MpaQueryInputModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags)
{
    if (!decoder || !info)
        return MpaErrBadParam;
    // Unlike the find functions, a query goes by id only; -1 does not start a search but ends in
    // MpaErrNoSuchModule.
    MpaModuleNode* node = ById(decoder->priv->inputModules, id);
    if (!node)
        return MpaErrNoSuchModule;
    return node->table.input.query ? node->table.input.query(info, flags) : DefaultQuery(info, flags);
}

int32_t MpaQueryOutputModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags)
{
    if (!decoder || !info)
        return MpaErrBadParam;
    MpaModuleNode* node = ById(decoder->priv->outputModules, id);
    if (!node)
        return MpaErrNoSuchModule;
    return node->table.output.query ? node->table.output.query(info, flags) : DefaultQuery(info, flags);
}

int32_t MpaQueryCodecModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags)
{
    if (!decoder || !info)
        return MpaErrBadParam;
    MpaModuleNode* node = ById(decoder->priv->codecModules, id);
    if (!node)
        return MpaErrNoSuchModule;
    // Codecs have no default answer like the one DefaultQuery gives for the other two kinds.
    return node->table.codec.query ? node->table.codec.query(info, flags) : MpaErrNotPossible;
}

int32_t MpaAddInputFilter(MpaDecoder* decoder, const MpaInputFilter* filter, int32_t position)
{
    // AddFilter also tests the decoder, but priv is already read to form its arguments, so the
    // test has to come first here.
    if (!decoder)
        return MpaErrBadParam;
    return AddFilter(decoder, &decoder->priv->inputHead, &decoder->priv->inputTerminal, filter, 0, position);
}

int32_t MpaAddOutputFilter(MpaDecoder* decoder, const MpaOutputFilter* filter, int32_t position)
{
    if (!decoder)
        return MpaErrBadParam;
    return AddFilter(decoder, &decoder->priv->outputHead, &decoder->priv->outputTerminal, filter, 1, position);
}

int32_t MpaRemoveInputFilter(MpaDecoder* decoder, const char* name, int32_t position)
{
    if (!decoder)
        return MpaErrBadParam;
    // The 0 selects the input half of the node's table for the name and destroy methods; the
    // output version passes 1. It has to fit the chain that is passed.
    return RemoveFilter(decoder, &decoder->priv->inputHead, &decoder->priv->inputTerminal, name, 0, position);
}

int32_t MpaRemoveOutputFilter(MpaDecoder* decoder, const char* name, int32_t position)
{
    if (!decoder)
        return MpaErrBadParam;
    return RemoveFilter(decoder, &decoder->priv->outputHead, &decoder->priv->outputTerminal, name, 1, position);
}

int32_t MpaEnumInputFilters(MpaDecoder* decoder, intptr_t user, MpaFilterEnumCallback callback)
{
    if (!decoder)
        return MpaErrBadParam;
    return EnumFilters(decoder->priv->inputHead, &decoder->priv->inputTerminal, user, callback);
}

int32_t MpaEnumOutputFilters(MpaDecoder* decoder, intptr_t user, MpaFilterEnumCallback callback)
{
    if (!decoder)
        return MpaErrBadParam;
    return EnumFilters(decoder->priv->outputHead, &decoder->priv->outputTerminal, user, callback);
}

void MpaInitInputChain(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal)
{
    // Zeroing gives the terminal id 0 and no neighbours, which the chain functions rely on to
    // recognise the end. Filters still linked would be lost without being destroyed, so an old
    // chain has to be freed first.
    std::memset(terminal, 0, sizeof(*terminal));
    // InputOf casts this back to the decoder, so it must not point to anything else.
    terminal->instance = decoder;
    terminal->table.input.version = kMpaInterfaceVersion;
    terminal->table.input.open = TermInOpen;
    terminal->table.input.close = TermInClose;
    terminal->table.input.read = TermInRead;
    terminal->table.input.seek = TermInSeek;
    terminal->table.input.flags = TermInFlags;
    terminal->table.input.size = TermInSize;
    terminal->table.input.control = TermInControl;
    *head = terminal;
}

void MpaInitOutputChain(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal)
{
    // As on the input side, this leaves id 0 and null links. create, destroy and name also stay
    // null, as the terminal is never created, destroyed or searched for by name.
    std::memset(terminal, 0, sizeof(*terminal));
    terminal->instance = decoder;
    terminal->table.output.version = kMpaInterfaceVersion;
    terminal->table.output.open = TermOutOpen;
    terminal->table.output.close = TermOutClose;
    terminal->table.output.write = TermOutWrite;
    terminal->table.output.getBuffer = TermOutGetBuffer;
    terminal->table.output.setFormat = TermOutSetFormat;
    terminal->table.output.command = TermOutCommand;
    terminal->table.output.delay = TermOutDelay;
    terminal->table.output.flags = TermOutFlags;
    terminal->table.output.control = TermOutControl;
    *head = terminal;
}

void MpaFreeChain(MpaFilterNode** head, int32_t output)
{
    MpaFilterNode* n = *head;
    // Filter ids begin at 1, so id 0 marks the terminal, which is part of the decoder's private
    // data and must not be freed here.
    while (n && n->id != 0) {
        // Saved first, because DeleteNode frees the node that holds the link.
        MpaFilterNode* next = n->next;
        DeleteNode(n, output);
        n = next;
    }
    // The terminal still points back at a freed filter. Clearing that link leaves a valid empty
    // chain to which filters can be added again.
    if (n)
        n->previous = nullptr;
    *head = n;
}

void MpaFreeModuleList(MpaModuleNode** head)
{
    // Frees only the nodes: no module method is called and moduleCounts is not changed. The head
    // ends up null, so a later registration would start again with id 0.
    while (*head) {
        MpaModuleNode* next = (*head)->next;
        std::free(*head);
        *head = next;
    }
}
