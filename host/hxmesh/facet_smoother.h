// The facet library's smoother: an object of the object manager made for a
// facet body, driven through its operations in a fixed order by the facet
// tools, with a fairing algorithm object. The stand-in records every
// operation with its values (event `facet.smoothed` {body} when the last one
// runs) and leaves the mesh as it is.
#pragma once

#include "hxcore/om_object.h"
#include "hxcore/types.h"

namespace Norvik {

extern OM::ClassId FACET_fair_algoClassId;
extern OM::ClassId FACET_fair_mod_hcClassId;
extern OM::ClassId FACET_smootherClassId;

// A fairing algorithm.
class FACET_fair_algo : public OM::MethodicObject {
protected:
    FACET_fair_algo(int memoryType, void* context);
    friend struct FacetSmootherAccess;
};

// The fairing algorithm of the modified HC smoothing.
class FACET_fair_mod_hc : public FACET_fair_algo {
public:
    double alpha = 0, beta = 0, weight = 0;

protected:
    FACET_fair_mod_hc(int memoryType, void* context);
    friend struct FacetSmootherAccess;
};

class FACET_fair_mod_hcFactory {
public:
    // Throws Norvik::Error::Exception when the object cannot be made.
    static FACET_fair_algo* create(double alpha, double beta, double weight);
};

// The smoother of one facet body. Its operations in their host order; those
// the facet tools do not call keep their places.
class FACET_smoother : public OM::MethodicObject {
public:
    virtual void SetFairingAlgorithm(FACET_fair_algo* algorithm);                 // first
    virtual void SetRegionVertices(const int* vertices, int count, int reserved);  // second
    virtual void SetRegionMode(bool on);                                           // third
    virtual void SetKeepFeatures(bool on);                                         // fourth
    virtual void Reserved5();
    virtual void Reserved6();
    virtual void Initialize();                                           // seventh
    virtual void Smooth(double step, int iterations);                    // eighth
    virtual void SmoothBoundary(double step, int iterations);            // ninth
    virtual void Reserved10();
    virtual void Reserved11();
    virtual void Reserved12();
    virtual void Reserved13();
    virtual void Reserved14();
    virtual void Reserved15();
    virtual void Reserved16();
    virtual void LimitModification(double fraction, bool relative);       // seventeenth

    void cascade_destroy() override;

    tag_t body = NULL_TAG;
    FACET_fair_algo* algorithm = nullptr;  // owned

protected:
    FACET_smoother(int memoryType, void* context);
    friend struct FacetSmootherAccess;
};

class FACET_smootherFactory {
public:
    // A smoother of the facet body. Throws Norvik::Error::Exception for no
    // facet body.
    static FACET_smoother* create(tag_t body);
};

}  // namespace Norvik
