extern int value; // expect error: error : incorrect external-function API
