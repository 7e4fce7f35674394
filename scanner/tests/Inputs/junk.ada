begin end;
package P is
end P;
