// A small persistent class hierarchy registered the way the library
// registers its own: a descriptor table, a construct and a size callback, and
// a ClassRegistrant built once per process. Probe carries one attribute of
// every type code; Plane, Axis and Section form a sub-object chain whose
// clean-up is recorded.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_class.h"
#include "hxcore/om_object.h"

namespace probe {

extern Norvik::OM::ClassId ProbeClassId;
extern Norvik::OM::ClassId PlaneClassId;
extern Norvik::OM::ClassId AxisClassId;
extern Norvik::OM::ClassId SectionClassId;

class Probe : public Norvik::OM::MethodicObject {
public:
    static Norvik::OM::AttributeId flagAttId, textAttId, countAttId, peerAttId, sizeAttId, valuesAttId, ownerAttId,
        nameAttId, dataAttId, bodyAttId, flagsAttId, knotsAttId, tagsAttId, limitAttId, planesAttId;

    bool flag;
    char text[8];
    int count;
    Probe* peer;
    double size;
    double values[3];
    tag_t owner;
    Norvik::OM::VariableArray name;
    void* data;
    int body;
    bool flags[2];
    Norvik::OM::VariableArray knots;
    Norvik::OM::VariableArray tags;
    double limit;  // default 1.5
    Norvik::OM::VariableArray planes;  // the Plane sub-objects it owns
    int transient;  // not persistent: written directly after OM__log

    static Norvik::OM::Object* CreateProbeCallback(void* memory, int a, void* p);

protected:
    Probe(int a, void* p) : MethodicObject(a, p) {}
};

// Clean-up of each level of the sub-object chain, in the order it ran.
std::vector<std::string>& cleanups();

class Plane : public Norvik::OM::SubObject {
public:
    static Norvik::OM::Object* CreatePlaneCallback(void* memory, int a, void* p);
    void cascade_destroy() override;

protected:
    Plane(int a, void* p) : SubObject(a, p) {}
};

class Axis : public Plane {  // keeps Plane's clean-up
public:
    static Norvik::OM::Object* CreateAxisCallback(void* memory, int a, void* p);

protected:
    Axis(int a, void* p) : Plane(a, p) {}
};

class Section : public Plane {
public:
    static Norvik::OM::Object* CreateSectionCallback(void* memory, int a, void* p);
    void cascade_destroy() override;

protected:
    Section(int a, void* p) : Plane(a, p) {}
};

// Registers the classes once per process, as the library does at load.
void register_classes();

// A new Probe (of the factory's memory type 1, no context).
Probe* make_probe();

}  // namespace probe
