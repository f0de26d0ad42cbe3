// A shared library that is no component: it exports none of the entry
// points.
__attribute__((visibility("default"))) int NotAComponent() { return 0; }
