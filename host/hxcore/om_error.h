// Error codes of the object manager. Attribute calls answer them; class
// registration and object creation throw them in a Norvik::Error::Exception.
#pragma once

inline constexpr int OM_ERR_INVALID_OBJECT = 3001;     // null, deleted or unknown object
inline constexpr int OM_ERR_UNKNOWN_ATTRIBUTE = 3002;  // identifier not populated, or not of the object's class
inline constexpr int OM_ERR_WRONG_TYPE = 3003;         // the call does not match the attribute's type code
inline constexpr int OM_ERR_ARRAY_LENGTH = 3004;       // count does not fit a fixed array, or a negative count
inline constexpr int OM_ERR_TOO_LONG = 3005;           // text longer than a fixed character array
inline constexpr int OM_ERR_WRONG_CLASS = 3006;        // referenced object of another class
inline constexpr int OM_ERR_INDEX = 3007;              // an index outside a variable-length array's count
inline constexpr int OM_ERR_DUPLICATE_MEMBER = 3008;   // a set member or map key already there
inline constexpr int OM_ERR_UNKNOWN_CLASS = 3010;      // no class with this identifier or name
inline constexpr int OM_ERR_UNKNOWN_PARENT = 3011;     // parent class not registered before its child
inline constexpr int OM_ERR_DUPLICATE_CLASS = 3012;    // class name registered twice
inline constexpr int OM_ERR_DUPLICATE_CODE = 3013;     // class or attribute code used twice in one schema
inline constexpr int OM_ERR_BAD_DESCRIPTOR = 3014;     // malformed registration record or attribute descriptor
inline constexpr int OM_ERR_CONSTRUCT_FAILED = 3015;   // the construct callback built nothing
inline constexpr int OM_ERR_NO_MEMORY = 3016;          // no memory for a new object
inline constexpr int OM_ERR_CLASS_IN_USE = 3017;       // a class with objects or subclasses cannot change its layout
inline constexpr int OM_ERR_DUPLICATE_SCHEMA = 3018;   // schema name already made
inline constexpr int OM_ERR_FILE_OPEN = 3020;          // store file cannot be opened or written
inline constexpr int OM_ERR_FILE_CORRUPT = 3021;       // store file malformed or truncated
inline constexpr int OM_ERR_FILE_CLASS = 3022;         // store file names a class or attribute not known
