with Base;
package P1 is
end P1;
